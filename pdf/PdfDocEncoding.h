// PDFDocEncoding: the 8-bit text encoding of PDF, as passwords of the RC4 handler are written.
#pragma once

#include <string>
#include <string_view>

namespace cf {

// The PDFDocEncoding code of a code point, or -1 when the encoding has no code for it.
int PdfDocEncodingCode(char32_t codePoint);

// The first code point of the UTF-16 text that PDFDocEncoding has no code for, or 0.
char32_t FirstWithoutPdfDocCode(std::u16string_view text);

// The text in PDFDocEncoding; a code point without a code is left out (check first with
// FirstWithoutPdfDocCode).
std::string ToPdfDocEncoding(std::u16string_view text);

} // namespace cf
