// Baseline JPEG encoding of RGB bitmaps through libjpeg(-turbo), for inline images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Bitmap.h"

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

// What is known of the cells of kJpegCell x kJpegCell pixels of the kJpegCell rows from `top`:
// sets kinds[c] for each cell c across (kinds has one entry per cell, the last one maybe
// narrower), CellKind::Any for the ones it does not know.
using JpegCellKinds = std::function<void(int top, CellKind* kinds)>;

// Encodes height rows of width pixels as a baseline JPEG of three 8-bit components (RGB) at the
// given quality (1..100) and writes its bytes to out as they are made. The same colours give the
// same JPEG in every pixel layout. Raises cf::Exception with libjpeg's message when encoding
// fails, and what out or rowAt raise as they are.
void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt);

// The same, sparing work on the cells that cellKinds knows: a cell of white gets the blocks of
// white without colour conversion or transform, a cell of greys gets its luminance from a table
// and the chroma blocks of white (a grey's chroma is white's) without their transform. The JPEG
// is byte for byte the one that the rows alone give, when cellKinds tells the truth.
void EncodeJpeg(int width, int height, int quality, PdfSink& out, JpegPixels layout,
                const JpegRows& rowAt, const JpegCellKinds& cellKinds);

// The same for rows stride bytes apart in memory.
void EncodeJpeg(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                int quality, PdfSink& out, JpegPixels layout = JpegPixels::Rgb);

} // namespace cf
