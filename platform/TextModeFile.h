// A file read as the C runtime's text mode does: CR bytes dropped, the first Ctrl-Z ends the data.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace cf {

class TextModeFile {
public:
    // Opens a mapped drive path for reading; null when it cannot be opened (or is a directory).
    static std::unique_ptr<TextModeFile> Open(const std::string& windowsPath);

    // Reads one line into `buffer` like fgets: at most size-1 bytes, up to and including the
    // first LF; the buffer's other bytes are left as they are. False at the end of the data.
    bool ReadLine(char* buffer, size_t size);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct OpenKey {};

public:
    TextModeFile(OpenKey, std::FILE* f) : m_file(f) {}

private:
    int NextByte();

    std::unique_ptr<std::FILE, Closer> m_file;
    bool m_ended = false;
};

} // namespace cf
