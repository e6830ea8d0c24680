// The process's standard output as a stream over C's stdout.
#include "driver/StandardOutput.h"

#include <cstdio>
#include <streambuf>

namespace cf {
namespace {

// There is no put area, so every character goes through overflow or xsputn straight into stdout's
// own buffer, in order with printf.
class StdoutBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        // An eof argument only asks for room; success is reported without writing anything.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
    }
    // A short count from fwrite tells the ostream the write failed, and the ostream then sets
    // badbit.
    std::streamsize xsputn(const char* data, std::streamsize length) override {
        return static_cast<std::streamsize>(
            std::fwrite(data, 1, static_cast<std::size_t>(length), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

} // namespace

// The function-local statics are built on the first call, and only once.
std::ostream& StandardOutputStream() {
    static StdoutBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

} // namespace cf
