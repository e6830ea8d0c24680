// 32-bit bitmaps that views are drawn into as pixels: the canvas of the program's own drawing,
// with a painter that draws what that canvas does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace cf {

class Canvas;

// What a bitmap knows of the pixels of a cell without making them: nothing, that they are all
// greys (red, green and blue the same), or that they are all white. A cell of white is one of
// greys too; a higher kind says more.
enum class CellKind : std::uint8_t { Any = 0, Grey = 1, White = 2 };

// A white bitmap of RGB pixels, each a 32-bit word 0xFFRRGGBB in the machine's byte order (blue
// first on a little-endian machine). It paints through a screen canvas of 96 pixels per inch.
class TBitmap {
public:
    virtual ~TBitmap() = default;

    // Calls draw with a canvas on the bitmap; the canvas ends when draw returns.
    virtual void Paint(const std::function<void(Canvas&)>& draw) = 0;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row y (0 <= y < Height()) of what was painted: Width() pixel words, valid until the next
    // call or the next painting. Reading the rows in order from the top costs least: a bitmap may
    // make its pixels a band of rows at a time, as they are read.
    virtual const std::uint8_t* Row(int y) = 0;
    // What is known of the cells across rows [top, top + rows), each `cell` pixels wide from the
    // left edge, without making their pixels: sets kinds[c] for each cell c (kinds has one entry
    // per cell, the last one maybe narrower).
    virtual void CellKinds(int top, int rows, int cell, CellKind* kinds) = 0;
};

// Paints `draw` on white pixel memory of that shape (the Qt canvas is one).
using BitmapPainter = void (*)(std::uint8_t* bits, int width, int height,
                               std::ptrdiff_t bytesPerLine,
                               const std::function<void(Canvas&)>& draw);

// Makes a white bitmap; raises cf::Exception "Cannot create a bitmap of W x H pixels" when its
// size is not one. Paint draws on the raster canvas (solid fills, clipping and unrotated text),
// and the rows are made as they are read, through a band of a few rows: the pixels of the whole
// bitmap are never in memory at once. A drawing that needs more of a canvas (lines, outlines,
// hatches, turned text) is drawn instead by `fallback` on pixel memory of the whole bitmap, and
// without one Paint raises cf::Exception. The memory of a bitmap that ends (band or whole) is kept
// for the next bitmap of the same size (a few sizes, process-wide): the forms of a bulk run draw
// their memos without allocating and faulting in memory each time.
std::unique_ptr<TBitmap> MakeRasterBitmap(int width, int height, BitmapPainter fallback);

// Makes the program's bitmaps: the raster canvas with a painter behind it.
using BitmapFactory = std::unique_ptr<TBitmap> (*)(int width, int height);

// Installs the factory of MakeBitmap and gives the one it replaces (nullptr: none). The program
// that knows what stands behind the raster canvas installs it at start, like its other services:
// the GUI the Qt canvas (MakeQtBitmap, platform/qt/QtBitmap.h), the batch front end the Qt canvas
// of the module it loads the first time a drawing needs it (apps/QtModule.h).
BitmapFactory SetBitmapFactory(BitmapFactory factory);

// The program's bitmaps, made by the installed factory; without one, the raster canvas alone
// (MakeRasterBitmap without a fallback: a drawing it cannot do raises cf::Exception).
std::unique_ptr<TBitmap> MakeBitmap(int width, int height);

} // namespace cf
