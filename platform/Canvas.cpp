// Font state and measuring shared by every canvas.
#include "platform/Canvas.h"

#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/Utf16.h"

namespace cf {

// Only a change of name, bold, italic or height drops the resolved face, which Face() resolves
// again when next needed; a colour or orientation change keeps it, yet any change still reaches
// FontChanged.
void Canvas::SetFont(const CanvasFont& font) {
    if (font == m_font) return;
    if (font.Name != m_font.Name || ((font.Style ^ m_font.Style) & (fsBold | fsItalic)) ||
        font.Height != m_font.Height)
        m_face = nullptr;
    m_font = font;
    FontChanged();
}

// Each setter changes a copy and goes through SetFont, so the face reset and FontChanged happen in
// one place.
void Canvas::SetFontStyle(TFontStyles style) {
    if (style == m_font.Style) return;
    CanvasFont f = m_font;
    f.Style = style;
    SetFont(f);
}

void Canvas::SetFontHeight(int height) {
    if (height == m_font.Height) return;
    CanvasFont f = m_font;
    f.Height = height;
    SetFont(f);
}

void Canvas::SetFontColor(TColor color) {
    if (color == m_font.Color) return;
    CanvasFont f = m_font;
    f.Color = color;
    SetFont(f);
}

// The em size is computed with the face and cached beside it, so m_emPixels is valid only after
// Face() has run.
FontFace& Canvas::Face() {
    if (!m_face) {
        m_face = &FontResolver::Instance().Face(m_font.Name, m_font.Style);
        m_emPixels = m_face->EmPixels(m_font.Height);
    }
    return *m_face;
}

int Canvas::FontEmPixels() {
    Face();
    return m_emPixels;
}

int Canvas::PartialExtents(std::u16string_view text, int* extents) {
    FontFace& face = Face();
    return face.PartialExtents(text, m_emPixels, extents);
}

long Canvas::TextWidth(std::u16string_view text) {
    FontFace& face = Face();
    return face.TextExtent(text, m_emPixels);
}

// Each code point's advance goes at its first unit; the second unit of a surrogate pair keeps the
// 0 from assign, e.g. "a" plus an emoji gives [adv(a), adv(emoji), 0].
const int* Canvas::RunAdvances(std::u16string_view text, const int* advances) {
    if (advances) return advances;
    FontFace& face = Face();
    const int em = FontEmPixels();
    m_ownAdvances.assign(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        const Utf16CodePoint c = CodePointAt(text, i);
        m_ownAdvances[i] = face.Advance(c.Value, em);
        i += c.Units;
    }
    return m_ownAdvances.data();
}

// Face() is called first so that m_emPixels holds the em of the current font.
int Canvas::TextHeight() {
    FontFace& face = Face();
    return face.Metrics(m_emPixels).Height;
}

} // namespace cf
