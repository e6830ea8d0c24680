// Text made safe to print on a terminal.
#include "platform/TerminalText.h"

#include "platform/CodePage.h"

namespace cf {

std::string PrintableForTerminal(std::string_view text, bool keepLineBreaks) {
    // C1 controls are recognized only when the ANSI code page is UTF-8; in any other code page a
    // byte from 0x80 to 0x9F is copied through unchanged.
    const bool utf8 = AnsiCodePage() == "UTF-8";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        static constexpr char hex[] = "0123456789ABCDEF";
        // A CR not followed by LF fails this test and is escaped as "\x0D".
        if (keepLineBreaks &&
            (b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else if (utf8 && b == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto c = static_cast<unsigned char>(text[i + 1]); // U+0080 to U+009F
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

} // namespace cf
