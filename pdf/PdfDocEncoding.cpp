// PDFDocEncoding from Unicode: ASCII and Latin-1 keep their codes, the rest from the table.
#include "pdf/PdfDocEncoding.h"

#include "platform/Utf16.h"

namespace cf {
namespace {

// Codes 0x18 to 0x1F, then 0x80 to 0xA0, whose letters are not those of Latin-1 (0 = none).
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

} // namespace

int PdfDocEncodingCode(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E)) return static_cast<int>(c);
    if ((c >= 0xA1 && c <= 0xFF) && c != 0xAD) return static_cast<int>(c);
    for (int i = 0; i < 8; ++i)
        if (kLow[i] == c) return 0x18 + i;
    for (int i = 0; i < 33; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
    return -1;
}

char32_t FirstWithoutPdfDocCode(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        if (PdfDocEncodingCode(c.Value) < 0) return c.Value;
        i += c.Units;
    }
    return 0;
}

std::string ToPdfDocEncoding(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        if (const int code = PdfDocEncodingCode(c.Value); code >= 0)
            out.push_back(static_cast<char>(code));
        i += c.Units;
    }
    return out;
}

} // namespace cf
