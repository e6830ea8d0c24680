// Bitmaps painted by the raster canvas and made into pixels as they are read, over memory kept
// for the next bitmap of a size.
#include "platform/Bitmap.h"

#include "platform/Exception.h"
#include "platform/RasterCanvas.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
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

// A bitmap of a painted drawing, made into pixels a band at a time as its rows are read; or, once
// a drawing needed the full canvas, pixel memory of the whole bitmap.
class RasterBitmap final : public TBitmap {
public:
    RasterBitmap(int width, int height, BitmapPainter fallback);
    ~RasterBitmap() override {
        if (m_band) Kept().Keep(std::move(m_band));
        if (m_whole) Kept().Keep(std::move(m_whole));
    }

    void Paint(const std::function<void(Canvas&)>& draw) override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    const std::uint8_t* Row(int y) override;
    void CellKinds(int top, int rows, int cell, CellKind* kinds) override;

private:
    // Pixel memory of `rows` rows of this bitmap's width, kept or allocated.
    std::unique_ptr<Pixels> Memory(int rows) const;

    int m_width, m_height;
    BitmapPainter m_fallback;
    RasterDrawing m_drawing;
    std::unique_ptr<Pixels> m_band;
    int m_bandMade = -1; // the band the band memory holds
    std::unique_ptr<Pixels> m_whole;
};

RasterBitmap::RasterBitmap(int width, int height, BitmapPainter fallback)
    : m_width(width), m_height(height), m_fallback(fallback) {
    if (width <= 0 || height <= 0 || width > (std::numeric_limits<int>::max() - 3) / 4 ||
        std::size_t(height) > std::numeric_limits<std::size_t>::max() / (std::size_t(width) * 4))
        throw Exception("Cannot create a bitmap of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
}

std::unique_ptr<Pixels> RasterBitmap::Memory(int rows) const {
    std::unique_ptr<Pixels> pixels = Kept().Take(m_width, rows);
    if (pixels) return pixels;
    pixels = std::make_unique<Pixels>();
    pixels->Width = m_width;
    pixels->Height = rows;
    pixels->BytesPerLine = std::ptrdiff_t(m_width) * 4;
    pixels->Bytes = AllocatePixels(std::size_t(m_width) * 4 * std::size_t(rows));
    if (!pixels->Bytes)
        throw Exception("Cannot create a bitmap of " + std::to_string(m_width) + " x " +
                        std::to_string(m_height) + " pixels");
    return pixels;
}

void RasterBitmap::Paint(const std::function<void(Canvas&)>& draw) {
    m_bandMade = -1;
    RasterCanvas canvas(m_width, m_height);
    draw(canvas);
    if (!canvas.NeedsMore()) {
        if (m_whole)
            canvas.Drawing().RenderAll(m_height, m_whole->Bytes.get(), m_whole->BytesPerLine);
        else
            m_drawing.Append(std::move(canvas.Drawing()));
        return;
    }
    if (!m_fallback)
        throw Exception("Cannot draw this view on a bitmap: it needs lines, outlines, hatches or "
                        "turned text, and no full canvas is at hand");
    if (!m_whole) {
        // What was painted before goes on the whole bitmap's pixels first.
        m_whole = Memory(m_height);
        // White is 0xFFFFFFFF whatever the byte order.
        std::memset(m_whole->Bytes.get(), 0xFF,
                    std::size_t(m_whole->BytesPerLine) * std::size_t(m_height));
        m_drawing.RenderAll(m_height, m_whole->Bytes.get(), m_whole->BytesPerLine);
        m_drawing.Clear();
    }
    m_fallback(m_whole->Bytes.get(), m_width, m_height, m_whole->BytesPerLine, draw);
}

const std::uint8_t* RasterBitmap::Row(int y) {
    if (y < 0 || y >= m_height) throw Exception("No row " + std::to_string(y) + " in a bitmap");
    if (m_whole) return m_whole->Bytes.get() + std::ptrdiff_t(y) * m_whole->BytesPerLine;
    if (!m_band) m_band = Memory(RasterDrawing::kBandRows);
    const int band = y / RasterDrawing::kBandRows;
    if (band != m_bandMade) {
        m_drawing.RenderBand(band, m_height, m_band->Bytes.get(), m_band->BytesPerLine,
                             m_bandMade);
        m_bandMade = band;
    }
    return m_band->Bytes.get() +
           std::ptrdiff_t(y - band * RasterDrawing::kBandRows) * m_band->BytesPerLine;
}

void RasterBitmap::CellKinds(int top, int rows, int cell, CellKind* kinds) {
    const int cells = (m_width + cell - 1) / cell;
    // Without pixel memory of the whole, a band's pixels are white where none of the parts drawn
    // on it reaches, and greys where only parts of grey reach.
    const bool known = !m_whole && cell > 0 && top >= 0 && top % RasterDrawing::kBandRows == 0 &&
                       rows > 0 && rows <= RasterDrawing::kBandRows;
    std::fill_n(kinds, cells, known ? CellKind::White : CellKind::Any);
    if (known) m_drawing.MarkCells(top / RasterDrawing::kBandRows, cell, cells, kinds);
}

} // namespace

std::unique_ptr<TBitmap> MakeRasterBitmap(int width, int height, BitmapPainter fallback) {
    return std::make_unique<RasterBitmap>(width, height, fallback);
}

namespace {

std::atomic<BitmapFactory> g_bitmapFactory{nullptr};

} // namespace

BitmapFactory SetBitmapFactory(BitmapFactory factory) {
    return g_bitmapFactory.exchange(factory);
}

std::unique_ptr<TBitmap> MakeBitmap(int width, int height) {
    if (const BitmapFactory factory = g_bitmapFactory.load()) return factory(width, height);
    return MakeRasterBitmap(width, height, nullptr);
}

} // namespace cf
