// A stage that writes the bytes to a file it creates (or truncates) on construction.
#include "pdf/PdfFileSink.h"

#include "platform/Exception.h"

namespace cf {

PdfFileSink::PdfFileSink(const std::string& fileName) : m_fileName(fileName) {
    m_file.reset(std::fopen(fileName.c_str(), "wb"));
    if (!m_file) throw Exception("Cannot create file " + fileName);
}

void PdfFileSink::Write(const char* data, std::size_t length) {
    if (!m_file) throw Exception("Stream write error");
    if (length == 0) return;
    if (std::fwrite(data, 1, length, m_file.get()) != length) throw Exception("Stream write error");
}

void PdfFileSink::Finish() {
    if (!m_file) return;
    std::FILE* f = m_file.release();
    const bool flushed = std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    if (!flushed || !closed) throw Exception("Stream write error");
}

} // namespace cf
