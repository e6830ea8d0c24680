// RC4 stage: encrypts the bytes under one key on their way to the next stage.
#include "pdf/PdfRc4Stage.h"

#include <algorithm>

namespace cf {

PdfRc4Stage::PdfRc4Stage(PdfSink& next, std::string_view key) : m_next(next) {
    m_rc4.Start(key.data(), key.size());
}

void PdfRc4Stage::Write(const char* data, std::size_t length) {
    char buffer[16 * 1024];
    while (length > 0) {
        std::size_t piece = std::min(length, sizeof buffer);
        m_rc4.Crypt(data, buffer, piece);
        m_next.Write(buffer, piece);
        data += piece;
        length -= piece;
    }
}

} // namespace cf
