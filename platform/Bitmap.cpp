// Bitmaps over pixel memory kept for the next of a size, painted by the raster canvas.
#include "platform/Bitmap.h"

#include "platform/Exception.h"
#include "platform/RasterCanvas.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace cf {

namespace {

// Pixel memory of its own for a large bitmap: aligned to and advised as huge pages, so that the
// first fill faults in a few 2 MB pages instead of thousands of small ones.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct FreeMemory {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};
using Memory = std::unique_ptr<std::uint8_t, FreeMemory>;

Memory AllocatePixels(std::size_t bytes) {
    if (bytes < kHugePage) return Memory(static_cast<std::uint8_t*>(std::malloc(bytes)));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    Memory memory(static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, rounded)));
    if (memory) ::madvise(memory.get(), rounded, MADV_HUGEPAGE); // a hint: fine when refused
    return memory;
}

struct Pixels {
    Memory Bytes;
    int Width = 0, Height = 0;
    std::ptrdiff_t BytesPerLine = 0;
    bool White = false; // every pixel is white
};

// The pixel memory of ended bitmaps, the most recently ended last. A form draws a few bitmaps of
// a few sizes; a handful kept covers them without holding memory for every size ever drawn.
constexpr std::size_t kKeptPixels = 4;

class KeptPixels {
public:
    std::unique_ptr<Pixels> Take(int width, int height) {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_kept.rbegin(), m_kept.rend(), [&](const auto& pixels) {
            return pixels->Width == width && pixels->Height == height;
        });
        if (it == m_kept.rend()) return nullptr;
        std::unique_ptr<Pixels> pixels = std::move(*it);
        m_kept.erase(std::next(it).base());
        return pixels;
    }

    void Keep(std::unique_ptr<Pixels> pixels) {
        std::lock_guard lock(m_mutex);
        if (m_kept.size() == kKeptPixels) m_kept.erase(m_kept.begin());
        m_kept.push_back(std::move(pixels));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Pixels>> m_kept;
};

KeptPixels& Kept() {
    static KeptPixels kept;
    return kept;
}

// A bitmap on memory taken from the kept ones or allocated anew; it gives the memory back when it
// ends.
class RasterBitmap final : public TBitmap {
public:
    RasterBitmap(int width, int height, BitmapPainter fallback);
    ~RasterBitmap() override {
        m_pixels->White = m_whiteRows == m_pixels->Height;
        Kept().Keep(std::move(m_pixels));
    }

    void Paint(const std::function<void(Canvas&)>& draw) override;
    int Width() const override { return m_pixels->Width; }
    int Height() const override { return m_pixels->Height; }
    const std::uint8_t* Bits() const override { return m_pixels->Bytes.get(); }
    std::ptrdiff_t BytesPerLine() const override { return m_pixels->BytesPerLine; }
    void WhitenUsedRow(int y) override;

private:
    void FillWhite() {
        // White is 0xFFFFFFFF whatever the byte order.
        std::memset(m_pixels->Bytes.get(), 0xFF,
                    std::size_t(m_pixels->BytesPerLine) * std::size_t(m_pixels->Height));
    }

    std::unique_ptr<Pixels> m_pixels;
    BitmapPainter m_fallback;
    int m_whiteRows = 0; // rows from the top made white again after use
};

RasterBitmap::RasterBitmap(int width, int height, BitmapPainter fallback)
    : m_pixels(Kept().Take(width, height)), m_fallback(fallback) {
    if (!m_pixels) {
        const Exception cannotCreate("Cannot create a bitmap of " + std::to_string(width) + " x " +
                                     std::to_string(height) + " pixels");
        if (width <= 0 || height <= 0 || width > (std::numeric_limits<int>::max() - 3) / 4 ||
            std::size_t(height) >
                std::numeric_limits<std::size_t>::max() / (std::size_t(width) * 4))
            throw cannotCreate;
        m_pixels = std::make_unique<Pixels>();
        m_pixels->Width = width;
        m_pixels->Height = height;
        m_pixels->BytesPerLine = std::ptrdiff_t(width) * 4;
        m_pixels->Bytes = AllocatePixels(std::size_t(width) * 4 * std::size_t(height));
        if (!m_pixels->Bytes) throw cannotCreate;
    }
    if (!m_pixels->White) FillWhite();
    m_pixels->White = false;
}

void RasterBitmap::WhitenUsedRow(int y) {
    if (y != m_whiteRows || y >= m_pixels->Height) return;
    std::memset(m_pixels->Bytes.get() + std::ptrdiff_t(y) * m_pixels->BytesPerLine, 0xFF,
                std::size_t(m_pixels->Width) * 4);
    ++m_whiteRows;
}

void RasterBitmap::Paint(const std::function<void(Canvas&)>& draw) {
    Pixels& p = *m_pixels;
    m_whiteRows = 0;
    {
        RasterCanvas canvas(p.Bytes.get(), p.Width, p.Height, p.BytesPerLine);
        draw(canvas);
        if (!canvas.NeedsMore()) return;
    }
    // Drawn again from white by a canvas that has all of it.
    FillWhite();
    if (!m_fallback)
        throw Exception("Cannot draw this view on a bitmap: it needs lines, outlines, hatches or "
                        "turned text, and no full canvas is at hand");
    m_fallback(p.Bytes.get(), p.Width, p.Height, p.BytesPerLine, draw);
}

} // namespace

std::unique_ptr<TBitmap> MakeRasterBitmap(int width, int height, BitmapPainter fallback) {
    return std::make_unique<RasterBitmap>(width, height, fallback);
}

} // namespace cf
