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

// The pixels of a row of a picture, asked for once each, in order from the top; the pointer need
// stay valid only until the next row is asked for.
using JpegRows = std::function<const std::uint8_t*(int row)>;

// The side in pixels of the JPEG's units of blocks (chroma being halved both ways).
constexpr int kJpegCell = 16;

// Which cells of kJpegCell x kJpegCell pixels of the kJpegCell rows from `top` hold white pixels
// only: sets white[c] to 1 for such a cell c across, to 0 for the others and the ones it does not
// know (white has one entry per cell, the last one maybe narrower).
using JpegWhiteCells = std::function<void(int top, std::uint8_t* white)>;

// Encodes height rows of width pixels as a baseline JPEG of three 8-bit components (RGB) at the
// given quality (1..100) and writes its bytes to out as they are made. The same colours give the
// same JPEG in every pixel layout. Raises cf::Exception with libjpeg's message when encoding
// fails, and what out or rowAt raise as they are.
void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt);

// The same, sparing the colour conversion and transform of the cells that whiteCells says are
// white: their blocks are those of white. The JPEG is byte for byte the one that the rows alone
// give, when whiteCells tells the truth.
void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt, const JpegWhiteCells& whiteCells);

// The same for rows stride bytes apart in memory.
void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out, JpegPixels layout = JpegPixels::Rgb);

} // namespace cf
