// Record-line reading and field rules.
#include "driver/RecordLine.h"

#include "platform/TextModeFile.h"

#include <array>

namespace cf {

std::string ReadRecordLine(TextModeFile& file) {
    std::array<char, kRecordBufferSize> buffer;
    // Only the bytes read are looked at: those after them would be blanks, and blanks are trimmed.
    const size_t length = file.ReadLine(buffer.data(), buffer.size()) ? file.LineLength() : 0;
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] == '\0' || buffer[i] == '\r' || buffer[i] == '\n') buffer[i] = ' ';
    size_t begin = 0, end = length;
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (begin < end && isTrimmed(buffer[begin]))
        ++begin;
    while (end > begin && isTrimmed(buffer[end - 1]))
        --end;
    return std::string(buffer.data() + begin, end - begin);
}

int CountFields(const std::string& text, char separator) {
    int count = 1;
    for (char c : text)
        if (c == separator) ++count;
    return count;
}

std::string FieldAt(const std::string& text, char separator, int k) {
    size_t start = 0;
    for (int i = 1; i < k; ++i) {
        size_t sep = text.find(separator, start);
        if (sep == std::string::npos) return {};
        start = sep + 1;
    }
    size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string BlankIfEmpty(const std::string& text) {
    return text.empty() ? std::string(" ") : text;
}

std::string QuoteField(const std::string& field) {
    std::string out;
    out.reserve(field.size() + 2);
    for (char c : field) {
        unsigned char b = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0xFF are letters of the code page and pass unchanged.
        if (b < 0x20)
            out += ' ';
        else if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "''";
        else
            out += c;
    }
    return "\"" + BlankIfEmpty(out) + "\"";
}

} // namespace cf
