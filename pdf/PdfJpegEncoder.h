// Baseline JPEG encoding of 24-bit RGB bitmaps through libjpeg, for inline images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cf {

class PdfSink;

// Encodes height rows of width RGB pixels (3 bytes each, rows stride bytes apart) as a
// baseline JPEG of three 8-bit components at the given quality (1..100) and writes its bytes
// to out. Raises cf::Exception with libjpeg's message when encoding fails.
void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out);

} // namespace cf
