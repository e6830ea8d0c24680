// A stage that collects the bytes in memory (page content, CMap text, tests).
#pragma once

#include <string>

#include "pdf/PdfSink.h"

namespace cf {

class PdfMemorySink : public PdfSink {
public:
    using PdfSink::Write;
    void Write(const char* data, std::size_t length) override { m_bytes.append(data, length); }
    void Finish() override {}

    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

} // namespace cf
