// Memo text layout: the wrapped lines drawn on a device, spread and aligned like the layout.
#include "report/TfrxDrawText.h"

#include "report/detail/LayoutMath.h"
#include "report/detail/StyleRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace cf {
namespace {

using detail::Round;
using detail::Sign;

// Spreads |e| unit steps of the sign of e over `count` entries: an equal share each first when
// there are more steps than entries, the rest halving the range.
void SpreadOver(int e, int count, int* values) {
    // The steps are signed: e = -7 over 3 entries gives -2 each, then the remaining step goes
    // through SpreadSteps to entry 0, for a result of -3, -2, -2.
    if (e == 0 || count <= 0) return;
    const int step = Sign(e);
    int k = std::abs(e);
    if (k >= count) {
        const int each = k / count;
        for (int i = 0; i < count; ++i)
            values[i] += each * step;
        k %= count;
    }
    SpreadSteps(k, 0, count - 1, step, values);
}

} // namespace

void SpreadSteps(int k, int lo, int hi, int step, int* values) {
    if (k <= 0 || lo > hi) return;
    const int len = hi - lo + 1;
    if (k > len) { // never asked for; keeps the entries in range all the same
        SpreadOver(k * step, len, values + lo);
        return;
    }
    // A single step lands on the last entry of the first half; more steps are split, k / 2 to the
    // first half and the rest to the second. With k = 2 over entries 0..3, the steps land on
    // entries 0 and 2. The max keeps a range of one entry from having an empty half.
    const int half = std::max(1, len / 2);
    if (k == 1) {
        values[lo + half - 1] += step;
        return;
    }
    SpreadSteps(k / 2, lo, lo + half - 1, step, values);
    SpreadSteps(k - k / 2, lo + half, hi, step, values);
}

int TfrxDrawText::DeviceFontHeight(const Canvas& canvas, int pointSize, int ppi) const {
    // A printer scales points by its own ppi and the print scale. A screen uses 96 per inch and
    // the vertical zoom: 10 pt at zoom 1 gives -Round(13.33) = -13.
    if (canvas.IsPrinter()) return -Round(ppi * pointSize * m_printScale / 72);
    return -Round(pointSize * m_scaleY * kScreenResolution / 72);
}

// Maps block coordinates to the device: x runs along the lines and y across them, both from the
// origin that DrawText sets.
TPoint TfrxDrawText::ToDevice(double x, double y) const {
    return TPoint{Round(m_originX + m_alongX * x + m_acrossX * y),
                  Round(m_originY + m_alongY * x + m_acrossY * y)};
}

void TfrxDrawText::DrawText(Canvas& canvas, TfrxHAlign hAlign, TfrxVAlign vAlign) {
    // Nothing is drawn without lines or tag records, and GetItems(0) below needs at least one.
    if (m_lines.empty() || m_tags.Count() == 0) return;
    std::lock_guard canvasLock(m_canvas.Lock());
    // Both canvases stay locked for the whole drawing, with the measuring canvas taken first.
    std::lock_guard deviceLock(canvas.Lock());
    const bool printer = canvas.IsPrinter();
    const int ppiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;

    CanvasFont font = m_canvas.Font();
    font.Height = DeviceFontHeight(canvas, m_fontSize, ppiY);
    // Orientation is in tenths of a degree.
    font.Orientation = m_rotation * 10;
    // The line advance follows the memo's size, whatever size the first character has.
    const int fh = -font.Height;
    // When the first record differs from what precedes it, its style, colour and size are selected
    // here. The record is then marked as the same, which changes the tags, so a second drawing
    // finds it already marked.
    TfrxHTMLTag& first = m_tags.GetItems(0)[0];
    if (!first.SameAsPrevious) {
        font.Style = first.FontStyle;
        font.Color = first.TextColor;
        font.Height = DeviceFontHeight(canvas, first.PointSize, ppiY);
        first.SameAsPrevious = true;
    }
    canvas.SetFont(font);

    const int n = static_cast<int>(m_lines.size());
    // `total` is the device height of the layout's n lines: the measured height and spacing
    // converted to device pixels with the zoom or print scale. On screen, th = 83, spacing 0, n =
    // 3 and zoom 1 give Round(249 / 6.25) = 40.
    const double th = MeasuringTextHeight();
    int total = 0;
    if (printer) {
        const double d = static_cast<double>(kLayoutResolution) / ppiY / m_printScale;
        total = Round((m_lineSpacing * m_scaleY * d * n + th * n) / d);
    } else {
        const double d = kLayoutFactor;
        total = Round((m_lineSpacing * d * n + th * n) / d * m_scaleY);
    }
    const int advance = Round(m_lineSpacing * m_scaleY) + fh;
    m_gapSteps.assign(static_cast<size_t>(std::max(0, n - 1)), 0);
    if (m_wysiwyg && n > 1) {
        // `q` is the gap between the layout height and n device advances, spread over the n - 1
        // line gaps so the drawn block keeps the layout's height. In the example, an advance of 13
        // gives q = 40 - 39 = 1, which goes to gap 0. A |q| below n never exceeds the number of
        // gaps, so SpreadSteps can place one step per gap.
        const int q = total - n * advance;
        if (std::abs(q) < n)
            SpreadSteps(std::abs(q), 0, n - 2, Sign(q), m_gapSteps.data());
        else
            SpreadOver(q, n - 1, m_gapSteps.data());
    }

    // Rotations of 90..179 and 270..359 run the lines across the box, so its width and height swap
    // roles.
    const bool across = (m_rotation >= 90 && m_rotation <= 179) || m_rotation >= 270;
    const int boxW = m_deviceRect.Width(), boxH = m_deviceRect.Height();
    const int w = across ? boxH : boxW;
    const int h = across ? boxW : boxH;
    if (m_rotation == 0) {
        m_originX = m_deviceRect.Left;
        m_originY = m_deviceRect.Top;
        m_alongX = 1, m_alongY = 0, m_acrossX = 0, m_acrossY = 1;
    } else {
        // The block is centred in the box and turned about that centre.
        const double angle = m_rotation * M_PI / 180;
        m_alongX = std::cos(angle), m_alongY = -std::sin(angle);
        m_acrossX = std::sin(angle), m_acrossY = std::cos(angle);
        const double cx = (m_deviceRect.Left + m_deviceRect.Right) / 2.0;
        const double cy = (m_deviceRect.Top + m_deviceRect.Bottom) / 2.0;
        // The origin is the centre minus half the block along and across the lines, so a turned
        // block stays centred.
        m_originX = cx - m_alongX * w / 2.0 - m_acrossX * h / 2.0;
        m_originY = cy - m_alongY * w / 2.0 - m_acrossY * h / 2.0;
    }
    // The block is placed by the difference between the box height and the layout height: all of
    // it for bottom, half for centre, none for top.
    int y = 0;
    if (vAlign == vaBottom)
        y += h - total;
    else if (vAlign == vaCenter)
        y += Round((h - total) / 2.0);

    canvas.SetBackgroundTransparent(true);
    for (int i = 0; i < n; ++i) {
        const int flags = m_lineFlags[static_cast<size_t>(i)];
        // Only paragraph first lines under left or block alignment are indented, by the paragraph
        // gap at the horizontal zoom.
        const int indent = ((flags & frxFirstLine) && (hAlign == haLeft || hAlign == haBlock))
                               ? Round(m_paragraphGap * m_scaleX)
                               : 0;
        TfrxHAlign align = hAlign;
        // The last line of a paragraph is not stretched; it aligns to the start of the reading
        // direction.
        if (hAlign == haBlock && (flags & frxLastLine)) align = m_rtlReading ? haRight : haLeft;
        canvas.BeginTextLine((flags & frxFirstLine) != 0);
        OutputLine(canvas, i, indent, y, w - indent, align);
        // Each advance gets its spread step, and no advance follows the last line.
        if (i < n - 1) y += advance + m_gapSteps[static_cast<size_t>(i)];
    }
}

void TfrxDrawText::OutputLine(Canvas& canvas, int index, double x, double y, int dx,
                              TfrxHAlign align) {
    // A line without a tag list is skipped.
    if (index >= m_tags.Count()) return;
    const std::u16string& source = m_lines[static_cast<size_t>(index)];
    const std::u16string_view text = OutputText(canvas, source, m_convertedOutput);
    if (text.empty()) return;
    TfrxHTMLTags& tags = m_tags.GetItems(index);
    const int records = tags.Count();
    if (records == 0) return;
    const int n = static_cast<int>(text.size());
    // The width arrays grow to the longest line met and are reused after that.
    if (m_widths.size() < static_cast<size_t>(n)) m_widths.resize(n);
    if (m_layoutWidths.size() < static_cast<size_t>(n)) m_layoutWidths.resize(n);
    int* widths = m_widths.data();

    const CanvasFont entry = canvas.Font();
    // The tags and the measuring canvas take the device font's style as the default, so both
    // measurements start from the same style.
    m_tags.SetDefaultStyle(entry.Style);
    m_canvas.SetFontStyle(entry.Style);

    const int layoutSpacing = Round(m_charSpacing * kLayoutFactor);
    // `g` is the layout width of the line; the spacing after the last character is not counted.
    const long g = CharWidths(m_canvas, source, tags, layoutSpacing, m_layoutWidths.data(), false) -
                   layoutSpacing;
    // Device widths are measured at the memo's size (a line may begin while the font of a
    // subscript at the end of the line before is still selected).
    const int ppiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;
    CanvasFont measured = entry;
    measured.Height = DeviceFontHeight(canvas, m_fontSize, ppiY);
    canvas.SetFont(measured);
    const int deviceSpacing = Round(m_charSpacing * m_scaleX);
    // `m` is the line's width on the device at the memo's size, with the spacing converted at the
    // horizontal zoom.
    const long m = CharWidths(canvas, source, tags, deviceSpacing, widths, false) - deviceSpacing;
    canvas.SetFont(entry);

    const int ppiX = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
    // Converts the layout width to device pixels: on a printer g * printScale * ppiX / 600, on
    // screen g / 6.25 * zoom. For example, 625 at zoom 1 gives 100.
    long t = canvas.IsPrinter()
                 ? Round(g * m_printScale / (static_cast<double>(kLayoutResolution) / ppiX))
                 : Round(g / kLayoutFactor * m_scaleX);
    // Without WYSIWYG the device's own width counts, so `e` is zero unless the line is justified.
    if (!m_wysiwyg) t = m;

    long e = t - m;
    int stretchable = 0;
    // Justification needs spaces (ordinary or non-breaking); a line with none is aligned left.
    if (align == haBlock) {
        for (char16_t c : text)
            if (c == u' ' || c == 0xA0) ++stretchable;
        if (stretchable == 0) align = haLeft;
    }
    switch (align) {
    case haRight:
        x += dx - t;
        // An unrotated bold or italic right-aligned line moves one more pixel left.
        if ((entry.Style & (fsBold | fsItalic)) && m_rotation == 0) x -= 1;
        break;
    case haCenter:
        x += Round((dx - t) / 2.0);
        break;
    case haBlock:
        // Justification fills the whole box width, not the layout width.
        e = std::abs(dx) - m;
        break;
    case haLeft:
        break;
    }

    if (align == haBlock) {
        // Every space gets an equal share, and the first `extra` spaces one more: 7 pixels over 3
        // spaces give 3, 2, 2. `stretchable` is above zero here, since a line with no spaces was
        // switched to left above.
        const int step = Sign(static_cast<int>(e));
        const long k = std::labs(e);
        const long each = k / stretchable;
        long extra = k % stretchable;
        for (int c = 0; c < n; ++c) {
            if (text[c] != u' ' && text[c] != 0xA0) continue;
            widths[c] += static_cast<int>(step * (each + (extra > 0 ? 1 : 0)));
            if (extra > 0) --extra;
        }
    } else {
        // Otherwise the difference goes over all characters, so the drawn line matches the layout
        // width.
        SpreadOver(static_cast<int>(e), n, widths);
    }

    detail::ForEachStyleRun(
        tags, n, true, detail::SameLook, [&](const TfrxHTMLTag& head, int runStart, int runEnd) {
            // Each run with the same look is drawn in the size, style and colour of its record.
            CanvasFont runFont = canvas.Font();
            runFont.Height = DeviceFontHeight(canvas, head.PointSize, ppiX);
            runFont.Style = head.FontStyle;
            runFont.Color = head.TextColor;
            canvas.SetFont(runFont);
            // Sub- and superscripts are shifted across the line by their Lowered factor times
            // their point size at the vertical zoom.
            const int lowered = Round(head.Lowered * head.PointSize * m_scaleY);
            const TPoint at = ToDevice(x, y + lowered);
            // Per-character widths are passed only under WYSIWYG; otherwise the device spaces the
            // run itself.
            canvas.TextOut(at.X, at.Y, m_options, &m_deviceRect,
                           text.substr(runStart, static_cast<size_t>(runEnd - runStart)),
                           m_wysiwyg ? widths + runStart : nullptr);
            // The next run starts after the spread widths of this one.
            for (int c = runStart; c < runEnd; ++c)
                x += widths[c];
        });
}

} // namespace cf
