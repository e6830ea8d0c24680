// The PDF file's byte output: bytes into a stage, counting the offset.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdf/PdfSink.h"

namespace cf {

// Itself a stage, so that deflate and RC4 stages can write through it and keep the count.
class PdfOutput : public PdfSink {
public:
    // sink receives the bytes; it is not owned and must outlive this object. startOffset is
    // the position of the sink's next byte in the file (non-zero for a caller's stream that
    // already holds data).
    explicit PdfOutput(PdfSink& sink, std::int64_t startOffset = 0)
        : m_sink(&sink), m_offset(startOffset) {}

    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override {
        m_sink->Write(data, length);
        m_offset += static_cast<std::int64_t>(length);
    }
    // Does not finish the sink below, which belongs to whoever created it.
    void Finish() override {}

    // Offset of the next byte written.
    std::int64_t Position() const { return m_offset; }

private:
    PdfSink* m_sink;
    std::int64_t m_offset;
};

} // namespace cf
