// Solid fills and antialiased glyph images blended into 32-bit pixels.
#include "platform/RasterCanvas.h"

#include "platform/FontFace.h"
#include "platform/GlyphImages.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <cstring>

namespace cf {
namespace {

std::uint32_t Word(TColor color) {
    const TColor rgb = ColorToRGB(color); // 0x00BBGGRR
    return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// colour * a + pixel * (255 - a), each channel divided by 255 with rounding, two channels at a
// time (exact at a = 0 and a = 255).
std::uint32_t Blend(std::uint32_t colour, std::uint32_t pixel, unsigned a) {
    const unsigned b = 255 - a;
    std::uint32_t low = (colour & 0xFF00FFu) * a + (pixel & 0xFF00FFu) * b;
    low = ((low + ((low >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    std::uint32_t high = ((colour >> 8) & 0xFF00FFu) * a + ((pixel >> 8) & 0xFF00FFu) * b;
    high = (high + ((high >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return high | low;
}

// Blends `count` pixels with the colour at their coverage. Without branches, so that the loop
// runs on vector registers (of the widest kind the processor has): coverage 0 keeps the pixel
// and 255 gives the colour exactly.
__attribute__((target_clones("avx2", "default"))) void
BlendRow(std::uint32_t* pixels, const std::uint8_t* coverage, int count, std::uint32_t colour) {
    for (int i = 0; i < count; ++i)
        pixels[i] = Blend(colour, pixels[i], coverage[i]);
}

} // namespace

RasterCanvas::RasterCanvas(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine)
    : m_bits(bits), m_width(width), m_height(height),
      m_bytesPerLine(bytesPerLine), m_clip{0, 0, width, height} {}

bool RasterCanvas::PenDraws() const {
    return PenStyle() != CanvasPen::Clear && PenColor() != clNone;
}

bool RasterCanvas::BrushFills() const {
    return BrushStyle() != CanvasBrush::Clear && BrushColor() != clNone;
}

void RasterCanvas::Fill(const TRect& rect, const TRect& clip, std::uint32_t word) {
    const TRect r = Intersect(rect, clip);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    for (int y = r.Top; y < r.Bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(m_bits + y * m_bytesPerLine);
        std::fill(row + r.Left, row + r.Right, word);
    }
}

void RasterCanvas::FillRect(const TRect& rect) {
    if (m_needsMore || !BrushFills()) return;
    if (BrushStyle() != CanvasBrush::Solid) {
        m_needsMore = true;
        return;
    }
    Fill(rect, m_clip, Word(BrushColor()));
}

void RasterCanvas::MoveTo(int, int) {}

void RasterCanvas::LineTo(int, int) {
    if (PenDraws()) m_needsMore = true;
}

void RasterCanvas::Polyline(const TPoint*, int count) {
    if (count >= 2 && PenDraws()) m_needsMore = true;
}

void RasterCanvas::Rectangle(const TRect&) {
    if (PenDraws() || BrushFills()) m_needsMore = true;
}

void RasterCanvas::Ellipse(const TRect&) {
    if (PenDraws() || BrushFills()) m_needsMore = true;
}

void RasterCanvas::TextOut(int x, int y, unsigned options, const TRect* clip,
                           std::u16string_view text, const int* advances) {
    if (text.empty() || m_needsMore) return;
    const CanvasFont& font = Font();
    FontFace& face = Face();
    if (font.Orientation != 0 || (font.Style & (fsUnderline | fsStrikeOut)) ||
        !face.Font().Antialias) {
        m_needsMore = true;
        return;
    }
    const int em = FontEmPixels();
    const FaceMetrics metrics = face.Metrics(em);
    if (!advances) {
        m_ownAdvances.assign(text.size(), 0);
        // The second half of a pair advances nothing.
        for (size_t i = 0; i < text.size();) {
            const Utf16CodePoint c = CodePointAt(text, i);
            m_ownAdvances[i] = face.Advance(c.Value, em);
            i += c.Units;
        }
        advances = m_ownAdvances.data();
    }
    const TRect area = (options & ETO_CLIPPED) && clip ? Intersect(m_clip, *clip) : m_clip;

    long total = 0;
    for (size_t i = 0; i < text.size(); ++i)
        total += advances[i];
    if (!BackgroundTransparent() && BrushColor() != clNone)
        Fill({x, y, static_cast<int>(x + total), y + metrics.Height}, area, Word(BrushColor()));

    const std::uint32_t colour = Word(font.Color == clNone ? clBlack : font.Color);
    GlyphImages& images = GlyphImages::Instance();
    const auto lock = images.Lock();
    GlyphImages::Size& size = images.At(face, em);
    long pen = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        if (c.Value != u' ' && c.Value != 0xA0) {
            const GlyphImage& glyph = images.Glyph(size, face.GlyphIndex(c.Value));
            const long left = x + pen + glyph.Left, top = long(y) + metrics.Ascent - glyph.Top;
            const long y0 = std::max<long>(top, area.Top);
            const long y1 = std::min<long>(top + glyph.Rows, area.Bottom);
            for (long py = y0; py < y1; ++py) {
                const long r = py - top;
                const long x0 = std::max<long>(left + glyph.Inked[2 * r], area.Left);
                const long x1 = std::min<long>(left + glyph.Inked[2 * r + 1], area.Right);
                if (x0 >= x1) continue;
                auto* row = reinterpret_cast<std::uint32_t*>(m_bits + py * m_bytesPerLine);
                BlendRow(row + x0, glyph.Coverage.get() + r * glyph.Width + (x0 - left),
                         static_cast<int>(x1 - x0), colour);
            }
        }
        for (const size_t end = i + c.Units; i < end; ++i)
            pen += advances[i];
    }
}

void RasterCanvas::SaveClip() {
    m_savedClips.push_back(m_clip);
}

void RasterCanvas::RestoreClip() {
    if (m_savedClips.empty()) return;
    m_clip = m_savedClips.back();
    m_savedClips.pop_back();
}

void RasterCanvas::IntersectClip(const TRect& rect) {
    m_clip = Intersect(m_clip, rect);
}

} // namespace cf
