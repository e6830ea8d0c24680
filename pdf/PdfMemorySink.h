// A stage that collects the bytes in memory (page content, CMap text, a sealed file bound for a
// caller's stream, tests).
#pragma once

#include <string>

#include "pdf/PdfPatchableSink.h"

namespace cf {

class PdfMemorySink : public PdfPatchableSink {
public:
    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override { m_bytes.append(data, length); }
    void Finish() override {}
    void Overwrite(std::int64_t offset, std::string_view bytes) override;
    void ReadBack(std::int64_t offset, char* out, std::size_t length) override;

    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }
    void Clear() { m_bytes.clear(); }
    // Makes room for `length` bytes in all without moving them again (the memory is not touched).
    void Reserve(std::size_t length) { m_bytes.reserve(length); }

private:
    std::string m_bytes;
};

} // namespace cf
