// A file read as the C runtime's text mode does: CR bytes dropped, the first Ctrl-Z ends the data.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace cf {

class TextModeFile {
public:
    // Opens a mapped drive path for reading; null when it cannot be opened or is not a regular
    // file (a directory, a pipe, a device).
    static std::unique_ptr<TextModeFile> Open(const std::string& windowsPath);

    // Reads one line into `buffer` like fgets: at most size-1 bytes, up to and including the
    // first LF; the buffer's other bytes are left as they are. False at the end of the data.
    bool ReadLine(char* buffer, size_t size);
    // True when the last ReadLine filled the buffer before the end of its line: the line was
    // cut, and its last letter may be incomplete.
    bool LineCut() const { return m_cut; }
    // How many bytes the last ReadLine put into the buffer before its terminating zero.
    size_t LineLength() const { return m_length; }

    // How much of a UTF-16 file is read: far more than any line the program reads.
    static constexpr size_t kDecodedLimit = 1 << 20;

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct OpenKey {};

public:
    TextModeFile(OpenKey, std::FILE* f) : m_file(f) {}

private:
    int NextByte();
    // A file that begins with a UTF-16 byte-order mark is text in UTF-16: it is read (up to
    // kDecodedLimit bytes) and converted to the ANSI code page, and the text mode applies to
    // the converted bytes.
    void DecodeUtf16();

    std::unique_ptr<std::FILE, Closer> m_file;
    bool m_ended = false;
    bool m_decoded = false;
    bool m_cut = false;
    size_t m_length = 0;
    std::string m_text; // the converted text of a UTF-16 file
    size_t m_next = 0;
};

} // namespace cf
