// AES-256 stage: encrypts the bytes in CBC mode under one key on their way to the next stage.
#include "pdf/PdfAesStage.h"

#include "platform/Exception.h"

namespace cf {

PdfAesStage::PdfAesStage(PdfSink& next, std::string_view key)
    : m_next(next), m_iv(RandomBytes(16)), m_encryptor(key, m_iv) {}

void PdfAesStage::Write(const char* data, std::size_t length) {
    if (m_finished) throw Exception("Encryption failed: the stream is already finished");
    if (!m_started) {
        m_next.Write(m_iv);
        m_started = true;
    }
    m_buffer.clear();
    m_encryptor.Update(data, length, m_buffer);
    if (!m_buffer.empty()) m_next.Write(m_buffer);
}

void PdfAesStage::Finish() {
    if (m_finished) return;
    if (!m_started) {
        m_next.Write(m_iv);
        m_started = true;
    }
    m_buffer.clear();
    m_encryptor.Final(m_buffer);
    m_next.Write(m_buffer);
    m_finished = true;
}

} // namespace cf
