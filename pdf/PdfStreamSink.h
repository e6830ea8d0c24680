// A stage that writes into a caller's std::ostream (the export's caller-supplied stream).
#pragma once

#include <ostream>

#include "pdf/PdfSink.h"

namespace cf {

class PdfStreamSink : public PdfSink {
public:
    // stream is not owned and stays open after Finish.
    explicit PdfStreamSink(std::ostream& stream) : m_stream(stream) {}

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override;
    // Flushes the stream; raises cf::Exception when it has failed.
    void Finish() override;

private:
    std::ostream& m_stream;
};

} // namespace cf
