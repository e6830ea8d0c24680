// A 32-bit bitmap with a canvas, for drawing views into pixels without touching Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace cf {

class Canvas;

// A white bitmap of RGB pixels, each a 32-bit word 0xFFRRGGBB in the machine's byte order (blue
// first on a little-endian machine). It paints through a screen canvas of 96 pixels per inch;
// text needs a running QGuiApplication, as on every Qt canvas.
class TBitmap {
public:
    virtual ~TBitmap() = default;

    // Calls draw with a canvas on the bitmap; the canvas and its painter end when draw returns.
    virtual void Paint(const std::function<void(Canvas&)>& draw) = 0;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual const std::uint8_t* Bits() const = 0;
    virtual std::ptrdiff_t BytesPerLine() const = 0;
};

// Makes a white bitmap on the Qt canvas; raises cf::Exception "Cannot create a bitmap of W x H
// pixels" when it cannot be allocated. The pixel memory of a bitmap that ends is kept for the
// next bitmap of the same size (a few sizes, process-wide), which is only filled white again: the
// forms of a bulk run draw their memos without allocating and faulting in megabytes each time.
//
// A program that starts without Qt defines its own MakeBitmap, which loads the Qt canvas when
// the first bitmap is made (see QtModule.h).
std::unique_ptr<TBitmap> MakeBitmap(int width, int height);

} // namespace cf
