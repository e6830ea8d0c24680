// A stage that writes the bytes to a file it creates (or truncates) on construction.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "pdf/PdfSink.h"

namespace cf {

class PdfFileSink : public PdfSink {
public:
    // Raises cf::Exception "Cannot create file <name>" when the file cannot be created.
    explicit PdfFileSink(const std::string& fileName);

    using PdfSink::Write;
    // Raises cf::Exception when the file takes fewer bytes than offered.
    void Write(const char* data, std::size_t length) override;
    // Flushes and closes the file; raises cf::Exception when that fails. A sink destroyed
    // without Finish closes its file quietly.
    void Finish() override;

    const std::string& FileName() const { return m_fileName; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::string m_fileName;
    std::unique_ptr<std::FILE, FileCloser> m_file;
};

} // namespace cf
