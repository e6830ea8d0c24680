// Text-mode reading of the record file.
#include "platform/TextModeFile.h"

#include "platform/CodePage.h"
#include "platform/DrivePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cf {

std::unique_ptr<TextModeFile> TextModeFile::Open(const std::string& windowsPath) {
    std::string path = MapDrivePath(windowsPath);
    // Only a regular file is a record: a pipe or a device could block the run for ever, so it
    // is opened without waiting and refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // From here the FILE owns the descriptor; only when fdopen fails is the descriptor still ours
    // to close.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<TextModeFile>(OpenKey{}, f);
    // The byte-order mark is checked before any ReadLine, while the file is still at its first
    // byte.
    file->DecodeUtf16();
    return file;
}

void TextModeFile::DecodeUtf16() {
    unsigned char mark[2] = {0, 0};
    const size_t got = std::fread(mark, 1, 2, m_file.get());
    const bool little = got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    const bool big = got == 2 && mark[0] == 0xFE && mark[1] == 0xFF;
    if (!little && !big) {
        // Not UTF-16: rewind so that the two bytes just peeked are read again by fgetc as ordinary
        // data.
        std::rewind(m_file.get());
        return;
    }
    std::string bytes(kDecodedLimit, '\0');
    // At most kDecodedLimit bytes after the mark are read; anything beyond is never seen.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), m_file.get()));
    // An odd last byte is dropped by the division.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Little endian, the bytes 41 00 give 0x0041; big endian, 00 41 give the same unit.
        units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    m_text = WideToAnsi(units);
    m_decoded = true;
}

int TextModeFile::NextByte() {
    for (;;) {
        if (m_ended) return EOF;
        int c = !m_decoded               ? std::fgetc(m_file.get())
                : m_next < m_text.size() ? static_cast<unsigned char>(m_text[m_next++])
                                         : EOF;
        // Ctrl-Z ends the data at once, and m_ended keeps every later call at EOF even when bytes
        // follow it.
        if (c == EOF || c == 0x1A) {
            m_ended = true;
            return EOF;
        }
        // A CR is dropped wherever it appears, not only before an LF.
        if (c != '\r') return c;
    }
}

bool TextModeFile::ReadLine(char* buffer, size_t size) {
    m_cut = false;
    m_length = 0;
    if (size == 0) return false;
    size_t n = 0;
    bool ended = false;
    // n + 1 < size keeps room for the terminating zero, so a buffer of size 1 reads nothing and
    // returns false.
    while (n + 1 < size) {
        int c = NextByte();
        if (c == EOF) {
            ended = true;
            break;
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') {
            ended = true;
            break;
        }
    }
    // A last line that ends at the end of the data without an LF is not counted as cut.
    m_cut = !ended;
    if (n == 0) return false;
    buffer[n] = '\0';
    m_length = n;
    return true;
}

} // namespace cf
