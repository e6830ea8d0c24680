// Decoding a record line written in a Windows code page.
#include "driver/RecordText.h"

#include "driver/RecordLine.h"
#include "platform/CodePage.h"
#include "platform/TextModeFile.h"
#include "platform/UnicodeNormalization.h"

namespace cf {
namespace {

// The code page of a Romanian Windows caller's records.
constexpr const char* kWindowsRecordCodePage = "CP1250";

int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const int length = SequenceLength(p[i]);
        if (length == 0 || i + static_cast<std::size_t>(length) > n) return false;
        for (int k = 1; k < length; ++k)
            if ((p[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) return false;
        if (length >= 3) {
            const unsigned char second = p[i + 1];
            if (p[i] == 0xE0 && second < 0xA0) return false; // overlong
            if (p[i] == 0xED && second > 0x9F) return false; // surrogate
            if (p[i] == 0xF0 && second < 0x90) return false; // overlong
            if (p[i] == 0xF4 && second > 0x8F) return false; // beyond U+10FFFF
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::size_t IncompleteTail(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The lead byte of the last sequence is among the last four bytes.
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const unsigned char b = p[n - back];
        if ((b & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const int length = SequenceLength(b);
        return length > static_cast<int>(back) ? back : 0;
    }
    return 0;
}

std::string DecodeRecordLine(std::string line, bool cut) {
    if (AnsiCodePage() != "UTF-8") return line;
    if (IsValidUtf8(line)) return ToNfc(line);
    // A line cut at the buffer's end may end inside a letter: that letter is dropped, and the
    // rest of the line keeps its encoding.
    if (cut) {
        const std::size_t tail = IncompleteTail(line);
        if (tail > 0 && IsValidUtf8(std::string_view(line).substr(0, line.size() - tail))) {
            line.resize(line.size() - tail);
            return ToNfc(line);
        }
    }
    return WideToAnsi(ToWide(line, kWindowsRecordCodePage));
}

std::string ReadRecordText(TextModeFile& file) {
    std::string line = ReadRecordLine(file);
    return DecodeRecordLine(std::move(line), file.LineCut());
}

} // namespace cf
