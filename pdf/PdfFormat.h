// Byte-level text forms of the PDF writer: numbers, object headers, xref offsets and strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cf {

// The writer's number form: whole values without a decimal point, all others with exactly
// `digits` decimals rounded half away from zero, "." as separator, never a thousands separator.
// Independent of the global locale. Not-a-number and infinities are written as "0".
std::string frFloat2Str(double x, int digits = 2);

// A whole number in decimal, "-" in front of negative values (locale independent).
std::string IntToStr(std::int64_t value);

// A byte offset as the 10-digit text of a cross-reference entry ("0000000010").
// Raises cf::Exception for offsets that do not fit into ten digits or are negative.
std::string PrepXrefPos(std::int64_t offset);

// "n 0 obj" and "n 0 R".
std::string ObjNumber(int n);
std::string ObjNumberRef(int n);

// Appends a 16-bit value (a glyph index, a UTF-16 unit) as four uppercase hexadecimal digits.
void AppendHex4(std::string& out, std::uint16_t value);

// Each UTF-16 unit as four uppercase hexadecimal digits, nothing between them.
std::string StrToHex(std::u16string_view text);
// "FEFF" followed by StrToHex of the text.
std::string StrToUTF16H(std::u16string_view text);
// The bytes FE FF followed by every unit as two bytes, high byte first.
std::string StrToUTF16(std::u16string_view text);

// Literal-string escaping: "(" ")" and "\" get a backslash, CR becomes \r and LF \n;
// every other byte, 0 and bytes of 128 and above included, is copied unchanged.
std::string EscapeSpecialChar(std::string_view bytes);

// A text string for a dictionary value: "(text)" when every unit is printable ASCII, there is
// no backslash and the parentheses balance; otherwise "<hex>" without a byte order mark.
std::string PdfString(std::u16string_view text);

} // namespace cf
