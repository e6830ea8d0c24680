// Solid fills and antialiased glyph images, kept for the bitmap to make into pixels.
#include "platform/RasterCanvas.h"

#include "platform/FontFace.h"
#include "platform/GlyphImages.h"
#include "platform/Utf16.h"

#include <algorithm>

namespace cf {
namespace {

// The TColor value is turned into an opaque 0xAARRGGBB word by swapping red and blue. Red
// 0x000000FF becomes 0xFFFF0000.
std::uint32_t Word(TColor color) {
    const TColor rgb = ColorToRGB(color); // 0x00BBGGRR
    return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

} // namespace

RasterCanvas::RasterCanvas(int width, int height) : m_clip{0, 0, width, height} {}

bool RasterCanvas::PenDraws() const {
    return PenStyle() != CanvasPen::Clear && PenColor() != clNone;
}

bool RasterCanvas::BrushFills() const {
    return BrushStyle() != CanvasBrush::Clear && BrushColor() != clNone;
}

void RasterCanvas::FillRect(const TRect& rect) {
    // Once m_needsMore is set, fills and text return at once. A non-solid brush sets it, because
    // only solid fills are kept.
    if (m_needsMore || !BrushFills()) return;
    if (BrushStyle() != CanvasBrush::Solid) {
        m_needsMore = true;
        return;
    }
    m_drawing.Fill(rect, m_clip, Word(BrushColor()));
}

void RasterCanvas::MoveTo(int, int) {}

// Lines, rectangles and ellipses are never drawn here. They only set m_needsMore when the pen or
// brush would leave a mark, so with a clear pen and brush they change nothing.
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
    const int em = FontEmPixels();
    // Text larger than this the Qt canvas draws from outlines, not from glyph images.
    constexpr int kLargestGlyphImage = 64;
    // Rotated, underlined, struck-out or unantialiased text sets m_needsMore. So does text whose
    // em is above 64 pixels.
    if (font.Orientation != 0 || (font.Style & (fsUnderline | fsStrikeOut)) ||
        !face.Font().Antialias || em > kLargestGlyphImage) {
        m_needsMore = true;
        return;
    }
    const FaceMetrics metrics = face.Metrics(em);
    // RunAdvances gives one advance per UTF-16 unit. Their sum is the run's width for the
    // background.
    advances = RunAdvances(text, advances);
    const TRect area =
        (options & ETO_CLIPPED) && clip ? RasterDrawing::Intersect(m_clip, *clip) : m_clip;

    long total = 0;
    for (size_t i = 0; i < text.size(); ++i)
        total += advances[i];
    if (!BackgroundTransparent() && BrushColor() != clNone) {
        // A background drawn leftwards (the run's advances sum below zero) is the full canvas's.
        if (total < 0) {
            m_needsMore = true;
            return;
        }
        // The background starts at y and is as tall as the face's line height. The glyphs below
        // sit at y plus the ascent, so y is the top of the line, not the baseline.
        m_drawing.Fill({x, y, static_cast<int>(x + total), y + metrics.Height}, area,
                       Word(BrushColor()));
    }

    const std::uint32_t colour = Word(font.Color == clNone ? clBlack : font.Color);
    GlyphImages& images = GlyphImages::Instance();
    // The lock is held for the whole run because the images and sizes are shared by the whole
    // process.
    const auto lock = images.Lock();
    // The images of the face drawing the character: the font's own, or another font's for a
    // letter it lacks.
    FontFace* drawing = &face;
    GlyphImages::Size* size = &images.At(face, em);
    long pen = 0;
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        // Spaces and no-break spaces have no ink and draw nothing, but they still move the pen.
        if (c.Value != u' ' && c.Value != 0xA0) {
            // The size is looked up again only when the drawing face changes, so consecutive
            // characters of one face reuse it.
            if (FontFace& other = face.DrawingFace(c.Value); &other != drawing) {
                drawing = &other;
                size = &images.At(other, em);
            }
            const GlyphImage& glyph = images.Glyph(*size, drawing->GlyphIndex(c.Value));
            m_drawing.Glyph(glyph, static_cast<int>(x + pen + glyph.Left),
                            y + metrics.Ascent - glyph.Top, area, colour);
        }
        // Both units of a surrogate pair add their advances before the next character.
        for (const size_t end = i + c.Units; i < end; ++i)
            pen += advances[i];
    }
}

void RasterCanvas::SaveClip() {
    m_savedClips.push_back(m_clip);
}

void RasterCanvas::RestoreClip() {
    // With nothing saved the current clip stays as it is.
    if (m_savedClips.empty()) return;
    m_clip = m_savedClips.back();
    m_savedClips.pop_back();
}

void RasterCanvas::IntersectClip(const TRect& rect) {
    m_clip = RasterDrawing::Intersect(m_clip, rect);
}

} // namespace cf
