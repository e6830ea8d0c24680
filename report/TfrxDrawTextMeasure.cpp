// Memo text layout: character widths at 600 per inch and the width of the wrapped lines.
#include "report/TfrxDrawText.h"

#include "platform/CodePage.h"
#include "platform/FontFace.h"
#include "report/detail/LayoutMath.h"
#include "report/detail/StyleRuns.h"

#include <algorithm>
#include <mutex>

namespace cf {

using detail::Round;

std::u16string_view TfrxDrawText::OutputText(const Canvas& canvas, std::u16string_view text,
                                             std::u16string& buffer) const {
    const int charset = canvas.Font().Charset;
    // The default charset, the UseDefaultCharset switch and empty text all leave the text
    // unconverted.
    if (charset == DEFAULT_CHARSET || UseDefaultCharset || text.empty()) return text;
    // Written as 8-bit text of the charset's code page: what the page lacks becomes '?'.
    const std::string codePage = CodePageOfCharset(charset);
    // The round trip through the code page yields exactly the characters the device will receive.
    buffer = ToWide(FromWide(text, codePage), codePage);
    if (buffer.size() != text.size()) return text; // a double-byte page: keep one unit each
    return buffer;
}

// PartialExtents gives cumulative extents, and an entry at kSaturatedExtent or above counts as
// saturated. `base` carries the width measured so far into each new measurement. For example, with
// extents 100, 200, saturated, the first two get base 0, then base becomes 200 and measuring
// restarts at the third character.
void TfrxDrawText::RunningExtents(Canvas& canvas, std::u16string_view text, int* extents) {
    const size_t n = text.size();
    size_t start = 0;
    int base = 0;
    while (start < n) {
        canvas.PartialExtents(text.substr(start), extents + start);
        size_t p = start;
        while (p < n && extents[p] < FontFace::kSaturatedExtent)
            extents[p++] += base;
        if (p == n) break;
        if (p == start) { // one character reaches the limit alone
            extents[p] += base;
            base = extents[p];
            start = p + 1;
        } else { // measure again from the saturated character on
            base = extents[p - 1];
            start = p;
        }
    }
}

long TfrxDrawText::CharWidths(Canvas& canvas, std::u16string_view text, TfrxHTMLTags& tags,
                              int spacing, int* widths, bool running) {
    // The measuring canvas and a device canvas each keep their own conversion buffer. OutputLine
    // measures on both while its own line view lives in m_convertedOutput, so no view is
    // overwritten while in use.
    std::u16string& buffer = &canvas == &m_canvas ? m_convertedMeasure : m_converted;
    const std::u16string_view out = OutputText(canvas, text, buffer);
    const int n = static_cast<int>(out.size());
    const int records = tags.Count();
    // With empty text or no tag records, `widths` is left untouched and the sum is 0.
    if (n == 0 || records == 0) return 0;
    int* raw = m_tags.RawWidths(static_cast<size_t>(n));
    const TFontStyles entryStyle = canvas.Font().Style;
    long sum = 0;
    // Only the style reaches the canvas; sizes enter through the reduction below.
    detail::ForEachStyleRun(
        tags, n, false, detail::SameStyle, [&](const TfrxHTMLTag& head, int runStart, int runEnd) {
            canvas.SetFontStyle(head.FontStyle);
            RunningExtents(canvas, out.substr(runStart, runEnd - runStart), raw + runStart);
            for (int c = runStart; c < runEnd; ++c) {
                // The width of one character is the difference of neighbouring running extents
                // within the run, plus the spacing; the first character of a run takes its own
                // extent.
                int w = raw[c] - (c > runStart ? raw[c - 1] : 0) + spacing;
                // The record index is clamped to the last record in case the converted text has
                // more characters than there are records. A reduced character shrinks to two
                // thirds: 30 gives 20.
                if (tags[std::min(c, records - 1)].Reduced) w = Round(w / 1.5);
                widths[c] = w;
                sum += w;
            }
        });
    // Restores the style the caller had selected, since the style runs changed it.
    canvas.SetFontStyle(entryStyle);
    // The running form holds prefix sums, which WrapLine compares with its limits. The returned
    // sum equals the last prefix sum.
    if (running)
        for (int c = 1; c < n; ++c)
            widths[c] += widths[c - 1];
    return sum;
}

Extended TfrxDrawText::CalcWidth() {
    // The measuring canvas is locked, as in SetText and DrawText, while its style is switched per
    // run.
    std::lock_guard canvasLock(m_canvas.Lock());
    const TFontStyles entryStyle = m_canvas.Font().Style;
    long widest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::u16string& line = m_lines[i];
        long width = 0;
        const int index = static_cast<int>(i);
        // With tags, the width is the sum of the widths of each style run drawn in its own style.
        // Otherwise the whole line is measured in the current font.
        if (m_tags.AllowTags && index < m_tags.Count() && m_tags.GetItems(index).Count() > 0) {
            TfrxHTMLTags& tags = m_tags.GetItems(index);
            detail::ForEachStyleRun(
                tags, static_cast<int>(line.size()), true, detail::SameStyle,
                [&](const TfrxHTMLTag& head, int runStart, int runEnd) {
                    m_canvas.SetFontStyle(head.FontStyle);
                    width += m_canvas.TextWidth(std::u16string_view(line).substr(
                        static_cast<size_t>(runStart), static_cast<size_t>(runEnd - runStart)));
                });
            m_canvas.SetFontStyle(entryStyle);
        } else {
            width = m_canvas.TextWidth(line);
        }
        // Character spacing is per character, in layout units: 10 characters at 0.5 px give
        // Round(31.25) = 31.
        width += Round(static_cast<double>(line.size()) * m_charSpacing * kLayoutFactor);
        // The first line of a paragraph also carries the paragraph gap. m_lineFlags is indexed
        // like m_lines; AddLine and GetOutBoundsText keep both the same length.
        if (m_lineFlags[i] & frxFirstLine) width += Round(m_paragraphGap * kLayoutFactor);
        widest = std::max(widest, width);
    }
    // The widest line is converted back to report pixels.
    return widest / kLayoutFactor;
}

} // namespace cf
