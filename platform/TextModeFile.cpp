// Text-mode reading of the record file.
#include "platform/TextModeFile.h"

#include "platform/DrivePath.h"

#include <sys/stat.h>

namespace cf {

std::unique_ptr<TextModeFile> TextModeFile::Open(const std::string& windowsPath) {
    std::string path = MapDrivePath(windowsPath);
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    return std::make_unique<TextModeFile>(OpenKey{}, f);
}

int TextModeFile::NextByte() {
    for (;;) {
        if (m_ended) return EOF;
        int c = std::fgetc(m_file.get());
        if (c == EOF || c == 0x1A) {
            m_ended = true;
            return EOF;
        }
        if (c != '\r') return c;
    }
}

bool TextModeFile::ReadLine(char* buffer, size_t size) {
    if (size == 0) return false;
    size_t n = 0;
    while (n + 1 < size) {
        int c = NextByte();
        if (c == EOF) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return false;
    buffer[n] = '\0';
    return true;
}

} // namespace cf
