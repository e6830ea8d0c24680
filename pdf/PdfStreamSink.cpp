// A stage that writes into a caller's std::ostream (the export's caller-supplied stream).
#include "pdf/PdfStreamSink.h"

#include "platform/Exception.h"

namespace cf {

void PdfStreamSink::Write(const char* data, std::size_t length) {
    m_stream.write(data, static_cast<std::streamsize>(length));
    if (!m_stream) throw Exception("Stream write error");
}

void PdfStreamSink::Finish() {
    m_stream.flush();
    if (!m_stream) throw Exception("Stream write error");
}

} // namespace cf
