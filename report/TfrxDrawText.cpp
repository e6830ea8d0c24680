// Memo text layout: its settings and the heights.
#include "report/TfrxDrawText.h"

#include "report/detail/LayoutMath.h"

namespace cf {
namespace {

using detail::Round;

} // namespace

TfrxDrawText::TfrxDrawText() = default;

void TfrxDrawText::SetFont(const TFont& font) {
    m_fontSize = font.Size();
    CanvasFont f = m_canvas.Font();
    f.Name = font.Name();
    // The canvas measures at 600 per inch, so the size becomes a negative character height in
    // those pixels: 10 pt gives -Round(10 * 600 / 72) = -Round(83.33) = -83.
    f.Height = -Round(m_fontSize * static_cast<double>(kLayoutResolution) / 72);
    f.Style = font.Style();
    f.Charset = font.Charset();
    f.Color = font.Color();
    f.Orientation = 0;
    m_canvas.SetFont(f); // changes nothing when all is the same
}

void TfrxDrawText::SetOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak,
                              bool clipped, bool wysiwyg, int rotation) {
    m_wordWrap = wordWrap;
    m_tags.AllowTags = htmlTags;
    m_rtlReading = rtlReading;
    m_wordBreak = wordBreak;
    m_wysiwyg = wysiwyg;
    // These are the flags that OutputLine passes to every TextOut call.
    m_options = (rtlReading ? ETO_RTLREADING : 0u) | (clipped ? ETO_CLIPPED : 0u);
    // Folds any rotation, including negative ones, into 0..359: -90 gives (-90 + 360) % 360 = 270,
    // and 450 gives (90 + 360) % 360 = 90.
    m_rotation = ((rotation % 360) + 360) % 360;
}

void TfrxDrawText::SetGaps(Extended paragraphGap, Extended charSpacing, Extended lineSpacing) {
    m_paragraphGap = paragraphGap;
    m_charSpacing = charSpacing;
    m_lineSpacing = lineSpacing;
}

void TfrxDrawText::SetDimensions(Extended scaleX, Extended scaleY, Extended printScale,
                                 const TRect& layoutRect, const TRect& deviceRect) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_printScale = printScale;
    m_layoutRect = layoutRect;
    m_deviceRect = deviceRect;
}

void TfrxDrawText::SetParaBreaks(bool firstParaBreak, bool lastParaBreak) {
    // Works on the flags of the last SetText, so it must follow it. Clearing frxFirstLine drops
    // the paragraph gap in DrawText and CalcWidth. Clearing frxLastLine lets a block-aligned last
    // line be justified.
    if (m_lineFlags.empty()) return;
    if (firstParaBreak) m_lineFlags.front() &= ~frxFirstLine;
    if (lastParaBreak) m_lineFlags.back() &= ~frxLastLine;
}

std::u16string TfrxDrawText::DeleteTags(std::u16string_view text) {
    return m_tags.DeleteTags(text);
}

Extended TfrxDrawText::MeasuringTextHeight() const {
    const int height = m_canvas.Font().Height;
    // A height of zero or below is the negative character height that SetFont writes, returned as
    // a positive value (zero gives 0). A positive height is a cell height, so the em size is asked
    // of the canvas instead.
    return height <= 0 ? -height : const_cast<MeasureCanvas&>(m_canvas).FontEmPixels();
}

Extended TfrxDrawText::TextHeight() {
    // Converts layout units to report pixels: 83 / 6.25 = 13.28.
    return MeasuringTextHeight() / kLayoutFactor;
}

Extended TfrxDrawText::LineHeight() {
    return TextHeight() + m_lineSpacing;
}

Extended TfrxDrawText::CalcHeight() {
    if (m_lines.empty()) return 0;
    Extended height = LineHeight() * static_cast<Extended>(m_lines.size());
    // A negative spacing counts only between lines, giving n * height + (n - 1) * spacing: 3 lines
    // of 13.28 with spacing -2 give 3 * 11.28 + 2 = 35.84. A positive spacing also follows the
    // last line.
    if (m_lineSpacing < 0) height -= m_lineSpacing;
    return height;
}

} // namespace cf
