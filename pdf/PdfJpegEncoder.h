// Baseline JPEG encoding of RGB bitmaps through libjpeg(-turbo), for inline images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cf {

class PdfSink;

// How the pixels of a row lie in memory: 3 bytes red first, or 4 bytes of which one is unused,
// blue first or the unused one first (a 32-bit 0xFFRRGGBB word on little- and big-endian machines).
enum class JpegPixels : unsigned char { Rgb, Bgrx, Xrgb };

// Encodes height rows of width pixels (rows stride bytes apart) as a baseline JPEG of three
// 8-bit components (RGB) at the given quality (1..100) and writes its bytes to out. The same
// colours give the same JPEG in every pixel layout. The bytes go to out as they are made. Each
// row is read once, top to bottom, and `rowRead` (when given) is called with its number once the
// encoder no longer needs it. Raises cf::Exception with libjpeg's message when encoding fails, and
// what out raises as it is.
void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out, JpegPixels layout = JpegPixels::Rgb,
                const std::function<void(int row)>& rowRead = {});

} // namespace cf
