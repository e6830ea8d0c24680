// What the raster canvas drew, kept as fills and glyph images, and made into pixels band by band.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cf {

struct GlyphImage;

// The parts of a drawing in the order they were drawn. Pixels are 32-bit words 0xFFRRGGBB in the
// machine's byte order.
class RasterDrawing {
public:
    // Rows a band has: the height of a row of JPEG blocks with halved chroma.
    static constexpr int kBandRows = 16;

    // A rectangle filled with a colour word, where it lies inside `clip`.
    void Fill(const TRect& rect, const TRect& clip, std::uint32_t word);
    // A glyph image whose top-left pixel is at (left, top), blended in a colour word where it
    // lies inside `clip`. The image must outlive the drawing (the glyph images do).
    void Glyph(const GlyphImage& image, int left, int top, const TRect& clip, std::uint32_t colour);
    // Adds the parts of another drawing, drawn after these.
    void Append(RasterDrawing&& later);
    void Clear();

    static TRect Intersect(const TRect& a, const TRect& b);

    // Makes band `band` (rows band * kBandRows up to kBandRows further, at most `height`) white
    // and draws on it what falls there. `pixels` is the band's first row. When the pixels hold
    // band `previous` as this drawing made it (in as many rows as that band has), only what was
    // drawn there is made white again; -1: they hold anything.
    void RenderBand(int band, int height, std::uint8_t* pixels, std::ptrdiff_t bytesPerLine,
                    int previous = -1) const;
    // Lowers kinds[c] for each cell c of `cells` across (`cell` pixels wide from the left edge)
    // that a part drawn on band `band` reaches: to Grey where the part's colour is a grey (which
    // blended on greys gives greys), to Any otherwise; the others it leaves as they are.
    void MarkCells(int band, int cell, int cells, CellKind* kinds) const;
    // Draws everything on pixels of `height` rows (which are not made white first).
    void RenderAll(int height, std::uint8_t* pixels, std::ptrdiff_t bytesPerLine) const;

private:
    struct Part {
        TRect Area; // the pixels it may change
        std::uint32_t Word = 0;
        const GlyphImage* Image = nullptr; // null: a fill
        int Left = 0, Top = 0;
    };
    // Draws rows [from, to) of a part; `pixels` is row `first`. `greys`: the part and the
    // pixels are opaque greys.
    static void Draw(const Part& part, int from, int to, std::uint8_t* pixels, int first,
                     std::ptrdiff_t bytesPerLine, bool greys);
    void IndexBands() const;
    // The parts drawn on band `band`, in drawing order (indexes into m_parts); the index of the
    // bands is made the first time.
    std::span<const std::uint32_t> BandParts(int band) const;

    std::vector<Part> m_parts;
    // The parts of each band in drawing order: those of band b are m_bandParts[m_bandStart[b]]
    // up to m_bandParts[m_bandStart[b + 1]]. Made when a band is first rendered.
    mutable std::vector<std::size_t> m_bandStart;
    mutable std::vector<std::uint32_t> m_bandParts;
};

} // namespace cf
