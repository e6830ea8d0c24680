// A stage that bytes of the PDF file pass through: a file, a memory buffer, deflate or RC4.
#pragma once

#include <cstddef>
#include <string_view>

namespace cf {

// A stage never owns the stage it writes to. Finish completes this stage's own work (for
// example the end of a deflate stream); it does not finish the next stage, whose owner does.
// Abandon drops what the stage holds unfinished (a file sink's new file). Write and Finish raise
// cf::Exception on failure; destructors never throw.
class PdfSink {
public:
    virtual ~PdfSink() = default;
    virtual void Write(const char* data, std::size_t length) = 0;
    virtual void Finish() = 0;
    virtual void Abandon() noexcept {}

    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // The bytes followed by CR LF, the end of every line the writer makes.
    void WriteLn(std::string_view bytes) {
        Write(bytes);
        Write("\r\n", 2);
    }
};

} // namespace cf
