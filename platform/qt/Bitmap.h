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
//
// The pixel memory of a bitmap that ends is kept for the next bitmap of the same size (a few
// sizes, process-wide), which is only filled white again: the forms of a bulk run draw their
// memos without allocating and faulting in megabytes each time.
class TBitmap {
public:
    // Raises cf::Exception "Cannot create a bitmap of W x H pixels" when it cannot be allocated.
    TBitmap(int width, int height);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Calls draw with a canvas on the bitmap; the canvas and its painter end when draw returns.
    void Paint(const std::function<void(Canvas&)>& draw);

    int Width() const;
    int Height() const;
    const std::uint8_t* Bits() const;
    std::ptrdiff_t BytesPerLine() const;

    // The pixel memory (a Qt image), known only inside the bitmap's implementation.
    struct Image;

private:
    std::unique_ptr<Image> m_image;
};

} // namespace cf
