// Memo text layout: widths at 600 per inch, wrapping, heights, splitting and device output.
#include "report/TfrxDrawText.h"

#include "platform/CodePage.h"
#include "platform/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace cf {
namespace {

std::recursive_mutex& LayoutLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Nearest integer, ties to the even neighbour.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

int Sign(int v) {
    return v < 0 ? -1 : 1;
}

// Spreads |e| unit steps of the sign of e over `count` entries: an equal share each first when
// there are more steps than entries, the rest halving the range.
void SpreadOver(int e, int count, int* values) {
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

bool IsCyrillic(char16_t c) {
    return c >= 0x0400 && c <= 0x04FF;
}

char16_t CyrillicUpper(char16_t c) {
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    return c;
}

bool IsVowel(char16_t u) {
    switch (u) {
    case u'А':
    case u'Е':
    case u'Ё':
    case u'И':
    case u'О':
    case u'У':
    case u'Ы':
    case u'Э':
    case u'Ю':
    case u'Я':
    case u'І':
    case u'Ї':
    case u'Є':
        return true;
    default:
        return false;
    }
}

// Ь, Ъ and Й never begin a syllable.
bool IsSign(char16_t u) {
    return u == u'Ь' || u == u'Ъ' || u == u'Й';
}

// A syllable boundary before index p of an upper-cased Cyrillic word: both parts keep a vowel
// and two letters, the second part starts with no sign, and a consonant stays with the vowel
// that follows it.
bool IsSyllableBoundary(std::u16string_view word, size_t p) {
    if (p < 2 || p + 2 > word.size()) return false;
    if (IsSign(word[p])) return false;
    if (!IsVowel(word[p - 1]) && !IsSign(word[p - 1]) && IsVowel(word[p])) return false;
    auto hasVowel = [](std::u16string_view part) {
        return std::any_of(part.begin(), part.end(), IsVowel);
    };
    return hasVowel(word.substr(0, p)) && hasVowel(word.substr(p));
}

bool IsWordDelimiter(char16_t c) {
    return c == u' ' || c == u'.' || c == u',' || c == u'-' || c == u';';
}

} // namespace

TfrxDrawText frxDrawText;

void SpreadSteps(int k, int lo, int hi, int step, int* values) {
    if (k <= 0 || lo > hi) return;
    const int len = hi - lo + 1;
    if (k > len) { // never asked for; keeps the entries in range all the same
        SpreadOver(k * step, len, values + lo);
        return;
    }
    const int half = std::max(1, len / 2);
    if (k == 1) {
        values[lo + half - 1] += step;
        return;
    }
    SpreadSteps(k / 2, lo, lo + half - 1, step, values);
    SpreadSteps(k - k / 2, lo + half, hi, step, values);
}

TfrxDrawText::TfrxDrawText() = default;

void TfrxDrawText::Lock() {
    LayoutLock().lock();
}
void TfrxDrawText::Unlock() {
    LayoutLock().unlock();
}

void TfrxDrawText::SetFont(const TFont& font) {
    m_fontSize = font.Size();
    CanvasFont f = m_canvas.Font();
    f.Name = font.Name();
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
    m_options = (rtlReading ? ETO_RTLREADING : 0u) | (clipped ? ETO_CLIPPED : 0u);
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

std::u16string_view TfrxDrawText::OutputText(const Canvas& canvas, std::u16string_view text,
                                             std::u16string& buffer) const {
    const int charset = canvas.Font().Charset;
    if (charset == DEFAULT_CHARSET || UseDefaultCharset || text.empty()) return text;
    // Written as 8-bit text of the charset's code page: what the page lacks becomes '?'.
    const std::string codePage = CodePageOfCharset(charset);
    buffer = ToWide(FromWide(text, codePage), codePage);
    if (buffer.size() != text.size()) return text; // a double-byte page: keep one unit each
    return buffer;
}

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
    std::u16string& buffer = &canvas == &m_canvas ? m_convertedMeasure : m_converted;
    const std::u16string_view out = OutputText(canvas, text, buffer);
    const int n = static_cast<int>(out.size());
    const int records = tags.Count();
    if (n == 0 || records == 0) return 0;
    auto record = [&](int c) -> const TfrxHTMLTag& { return tags[std::min(c, records - 1)]; };
    int* raw = m_tags.RawWidths(static_cast<size_t>(n));
    const TFontStyles entryStyle = canvas.Font().Style;
    long sum = 0;
    int runStart = 0;
    while (runStart < n) {
        const TfrxHTMLTag& head = record(runStart);
        int runEnd = runStart + 1;
        // Only the style reaches the canvas; sizes enter through the reduction below.
        while (runEnd < n && record(runEnd).SameAsPrevious &&
               record(runEnd).FontStyle == head.FontStyle)
            ++runEnd;
        canvas.SetFontStyle(head.FontStyle);
        RunningExtents(canvas, out.substr(runStart, runEnd - runStart), raw + runStart);
        for (int c = runStart; c < runEnd; ++c) {
            int w = raw[c] - (c > runStart ? raw[c - 1] : 0) + spacing;
            if (record(c).Reduced) w = Round(w / 1.5);
            widths[c] = w;
            sum += w;
        }
        runStart = runEnd;
    }
    canvas.SetFontStyle(entryStyle);
    if (running)
        for (int c = 1; c < n; ++c)
            widths[c] += widths[c - 1];
    return sum;
}

void TfrxDrawText::AddLine(std::u16string_view text, bool hyphenated) {
    m_lines.emplace_back(text);
    m_lineFlags.push_back(0);
    m_lineHyphenated.push_back(hyphenated);
}

int TfrxDrawText::HyphenPoint(std::u16string_view line, int wordStart, int overflow) const {
    const int n = static_cast<int>(line.size());
    int wordEnd = wordStart;
    while (wordEnd < n && !IsWordDelimiter(line[wordEnd]))
        ++wordEnd;
    if (wordEnd - wordStart < 4) return -1;
    std::u16string upper(line.substr(wordStart, wordEnd - wordStart));
    for (char16_t& c : upper) {
        if (!IsCyrillic(c)) return -1;
        c = CyrillicUpper(c);
    }
    int best = -1;
    for (int k = wordStart + 1; k <= std::min(overflow, wordEnd - 1); ++k)
        if (IsSyllableBoundary(upper, static_cast<size_t>(k - wordStart))) best = k;
    return best;
}

void TfrxDrawText::WrapLine(std::u16string line, int fullLimit, int firstLimit, int spacing) {
    if (line.empty()) line = u" ";
    m_plainText += line;
    m_plainText += u"\r\n";
    m_tags.NewLine();
    m_tags.ExpandHTMLTags(line);
    m_tags.SkipSourceChars(2);
    const size_t firstLine = m_lines.size();
    const int n = static_cast<int>(line.size());

    if (n < 2 || !m_wordWrap) {
        AddLine(line);
    } else {
        if (m_layoutWidths.size() < static_cast<size_t>(n)) m_layoutWidths.resize(n);
        int* running = m_layoutWidths.data();
        const long sum =
            CharWidths(m_canvas, line, m_tags.GetItems(m_tags.Count() - 1), spacing, running, true);
        if (sum < firstLimit) {
            AddLine(line);
        } else {
            const std::u16string_view text(line);
            const TfrxHTMLTags& tags = m_tags.GetItems(m_tags.Count() - 1);
            std::vector<TfrxHTMLTagsList::Cut>& cuts = m_cuts;
            cuts.clear();
            int s = 0, b = 0, o = 0;
            int limit = firstLimit;
            for (int i = 0; i < n; ++i) {
                if (text[i] == u' ' && (!m_tags.AllowTags || !tags[i].NoBreak)) b = i;
                if (running[i] - o <= limit) continue;
                TfrxHTMLTagsList::Cut cut;
                const int hyphen = m_wordBreak ? HyphenPoint(text, b != s ? b + 1 : s, i) : -1;
                if (hyphen > s) {
                    std::u16string part(text.substr(s, hyphen - s));
                    part += u'-';
                    AddLine(part, true);
                    cut.Start = hyphen;
                    cut.Hyphen = true;
                    o = running[hyphen - 1];
                } else if (b != s) { // break at the space, which is dropped
                    AddLine(text.substr(s, b - s));
                    cut.Start = b + 1;
                    cut.AtDroppedSpace = true;
                    o = running[b];
                } else if (i == s) { // one character wider than the line
                    AddLine(text.substr(s, 1));
                    cut.Start = s + 1;
                    o = running[s];
                } else { // no space: break before the overflowing character
                    AddLine(text.substr(s, i - s));
                    cut.Start = i;
                    o = running[i - 1];
                }
                cuts.push_back(cut);
                s = b = cut.Start;
                limit = fullLimit;
                i = s - 1; // the characters after the break are examined again
            }
            if (s < n) AddLine(text.substr(s));
            m_tags.SplitLast(cuts);
        }
    }
    if (m_lines.size() > firstLine) {
        m_lineFlags[firstLine] |= frxFirstLine;
        m_lineFlags.back() |= frxLastLine;
    }
}

void TfrxDrawText::SetText(const std::vector<std::u16string>& lines) {
    std::lock_guard canvasLock(m_canvas.Lock());
    m_plainText.clear();
    m_lines.clear();
    m_lineFlags.clear();
    m_lineHyphenated.clear();
    const CanvasFont font = m_canvas.Font();
    m_tags.SetDefaults(font.Color, m_fontSize, font.Style);
    if (lines.empty()) return;
    const bool across = (m_rotation >= 90 && m_rotation <= 179) || m_rotation >= 270;
    const int width = across ? m_layoutRect.Height() : m_layoutRect.Width();
    const int fullLimit = Round(width * kLayoutFactor);
    const int firstLimit = Round((width - m_paragraphGap) * kLayoutFactor);
    const int spacing = Round(m_charSpacing * kLayoutFactor);
    for (const std::u16string& line : lines)
        WrapLine(line, fullLimit, firstLimit, spacing);
    m_canvas.SetFontStyle(font.Style);
}

void TfrxDrawText::SetParaBreaks(bool firstParaBreak, bool lastParaBreak) {
    if (m_lineFlags.empty()) return;
    if (firstParaBreak) m_lineFlags.front() &= ~frxFirstLine;
    if (lastParaBreak) m_lineFlags.back() &= ~frxLastLine;
}

std::u16string TfrxDrawText::DeleteTags(std::u16string_view text) {
    return m_tags.DeleteTags(text);
}

Extended TfrxDrawText::MeasuringTextHeight() const {
    const int height = m_canvas.Font().Height;
    return height <= 0 ? -height : const_cast<MeasureCanvas&>(m_canvas).FontEmPixels();
}

Extended TfrxDrawText::TextHeight() {
    return MeasuringTextHeight() / kLayoutFactor;
}

Extended TfrxDrawText::LineHeight() {
    return TextHeight() + m_lineSpacing;
}

Extended TfrxDrawText::CalcHeight() {
    if (m_lines.empty()) return 0;
    Extended height = LineHeight() * static_cast<Extended>(m_lines.size());
    if (m_lineSpacing < 0) height -= m_lineSpacing;
    return height;
}

Extended TfrxDrawText::CalcWidth() {
    std::lock_guard canvasLock(m_canvas.Lock());
    const TFontStyles entryStyle = m_canvas.Font().Style;
    long widest = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::u16string& line = m_lines[i];
        long width = 0;
        const int index = static_cast<int>(i);
        if (m_tags.AllowTags && index < m_tags.Count() && m_tags.GetItems(index).Count() > 0) {
            TfrxHTMLTags& tags = m_tags.GetItems(index);
            const int n = static_cast<int>(line.size());
            const int records = tags.Count();
            int runStart = 0;
            while (runStart < n) {
                const TfrxHTMLTag& head = tags[std::min(runStart, records - 1)];
                int runEnd = runStart + 1;
                while (runEnd < n && runEnd < records && tags[runEnd].SameAsPrevious &&
                       tags[runEnd].FontStyle == head.FontStyle)
                    ++runEnd;
                if (runEnd < records) tags[runEnd].SameAsPrevious = true; // consumed
                m_canvas.SetFontStyle(head.FontStyle);
                width += m_canvas.TextWidth(std::u16string_view(line).substr(
                    runStart, static_cast<size_t>(runEnd - runStart)));
                runStart = runEnd;
            }
            m_canvas.SetFontStyle(entryStyle);
        } else {
            width = m_canvas.TextWidth(line);
        }
        width += Round(static_cast<double>(line.size()) * m_charSpacing * kLayoutFactor);
        if (m_lineFlags[i] & frxFirstLine) width += Round(m_paragraphGap * kLayoutFactor);
        widest = std::max(widest, width);
    }
    return widest / kLayoutFactor;
}

std::u16string TfrxDrawText::GetWrappedText() const {
    std::u16string text;
    for (const std::u16string& line : m_lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

int TfrxDrawText::InBoundsLines() const {
    const int n = static_cast<int>(m_lines.size());
    const Extended lineHeight = MeasuringTextHeight() / kLayoutFactor + m_lineSpacing;
    if (lineHeight <= 0) return n;
    const int fit = static_cast<int>(std::trunc((m_layoutRect.Height() + 1) / lineHeight));
    return std::min(n, std::max(0, fit));
}

Extended TfrxDrawText::UnusedSpace() {
    const Extended available = m_layoutRect.Height() + 1;
    const Extended lineHeight = LineHeight();
    if (lineHeight <= 0) return 0;
    const int fit = static_cast<int>(std::trunc(available / lineHeight));
    if (fit <= 0) return 0;
    const Extended rest = available - fit * lineHeight;
    return rest == 0 ? 0.0001 : rest;
}

std::u16string TfrxDrawText::GetInBoundsText() {
    const int c = InBoundsLines();
    if (c >= m_tags.Count()) return m_plainText;
    const int index = m_tags.GetItems(c)[0].SourceIndex;
    std::u16string kept = m_plainText.substr(0, static_cast<size_t>(std::max(0, index - 1)));
    if (m_wordBreak && c > 0 && c <= static_cast<int>(m_lineHyphenated.size()) &&
        m_lineHyphenated[c - 1])
        kept += u'-';
    return kept;
}

std::u16string TfrxDrawText::GetOutBoundsText(bool& paraBreak) {
    paraBreak = false;
    const int c = InBoundsLines();
    if (c >= m_tags.Count()) return {};
    paraBreak = c > 0 && !(m_lineFlags[c - 1] & frxLastLine);
    const TfrxHTMLTag first = m_tags.GetItems(c)[0];
    std::u16string rest = m_plainText.substr(
        std::min(m_plainText.size(), static_cast<size_t>(std::max(0, first.SourceIndex - 1))));
    if (paraBreak && !rest.empty() && rest[0] == u' ') rest.erase(0, 1);
    m_lines.resize(static_cast<size_t>(c));
    m_lineFlags.resize(static_cast<size_t>(c));
    m_lineHyphenated.resize(static_cast<size_t>(c));
    if (!m_tags.AllowTags) return rest;
    const TColor rgb = ColorToRGB(first.TextColor);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF,
                  (rgb >> 16) & 0xFF);
    std::u16string prefix = u"<font color=\"#" + AnsiToWide(hex) + u"\">";
    if (first.FontStyle & fsUnderline) prefix += u"<u>";
    if (first.FontStyle & fsItalic) prefix += u"<i>";
    if (first.FontStyle & fsBold) prefix += u"<b>";
    return prefix + rest;
}

int TfrxDrawText::DeviceFontHeight(const Canvas& canvas, int pointSize, int ppi) const {
    if (canvas.IsPrinter()) return -Round(ppi * pointSize * m_printScale / 72);
    return -Round(pointSize * m_scaleY * kScreenResolution / 72);
}

TPoint TfrxDrawText::ToDevice(double x, double y) const {
    return TPoint{Round(m_originX + m_alongX * x + m_acrossX * y),
                  Round(m_originY + m_alongY * x + m_acrossY * y)};
}

void TfrxDrawText::DrawText(Canvas& canvas, TfrxHAlign hAlign, TfrxVAlign vAlign) {
    if (m_lines.empty() || m_tags.Count() == 0) return;
    std::lock_guard canvasLock(m_canvas.Lock());
    std::lock_guard deviceLock(canvas.Lock());
    const bool printer = canvas.IsPrinter();
    const int ppiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;

    CanvasFont font = m_canvas.Font();
    font.Height = DeviceFontHeight(canvas, m_fontSize, ppiY);
    font.Orientation = m_rotation * 10;
    // The line advance follows the memo's size, whatever size the first character has.
    const int fh = -font.Height;
    TfrxHTMLTag& first = m_tags.GetItems(0)[0];
    if (!first.SameAsPrevious) {
        font.Style = first.FontStyle;
        font.Color = first.TextColor;
        font.Height = DeviceFontHeight(canvas, first.PointSize, ppiY);
        first.SameAsPrevious = true;
    }
    canvas.SetFont(font);

    const int n = static_cast<int>(m_lines.size());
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
        const int q = total - n * advance;
        if (std::abs(q) < n)
            SpreadSteps(std::abs(q), 0, n - 2, Sign(q), m_gapSteps.data());
        else
            SpreadOver(q, n - 1, m_gapSteps.data());
    }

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
        m_originX = cx - m_alongX * w / 2.0 - m_acrossX * h / 2.0;
        m_originY = cy - m_alongY * w / 2.0 - m_acrossY * h / 2.0;
    }
    int y = 0;
    if (vAlign == vaBottom)
        y += h - total;
    else if (vAlign == vaCenter)
        y += Round((h - total) / 2.0);

    canvas.SetBackgroundTransparent(true);
    for (int i = 0; i < n; ++i) {
        const int flags = m_lineFlags[static_cast<size_t>(i)];
        const int indent = ((flags & frxFirstLine) && (hAlign == haLeft || hAlign == haBlock))
                               ? Round(m_paragraphGap * m_scaleX)
                               : 0;
        TfrxHAlign align = hAlign;
        if (hAlign == haBlock && (flags & frxLastLine)) align = m_rtlReading ? haRight : haLeft;
        OutputLine(canvas, i, indent, y, w - indent, align);
        if (i < n - 1) y += advance + m_gapSteps[static_cast<size_t>(i)];
    }
}

void TfrxDrawText::OutputLine(Canvas& canvas, int index, double x, double y, int dx,
                              TfrxHAlign align) {
    if (index >= m_tags.Count()) return;
    const std::u16string& source = m_lines[static_cast<size_t>(index)];
    const std::u16string_view text = OutputText(canvas, source, m_convertedOutput);
    if (text.empty()) return;
    TfrxHTMLTags& tags = m_tags.GetItems(index);
    const int records = tags.Count();
    if (records == 0) return;
    const int n = static_cast<int>(text.size());
    if (m_widths.size() < static_cast<size_t>(n)) m_widths.resize(n);
    if (m_layoutWidths.size() < static_cast<size_t>(n)) m_layoutWidths.resize(n);
    int* widths = m_widths.data();

    const CanvasFont entry = canvas.Font();
    m_tags.SetDefaultStyle(entry.Style);
    m_canvas.SetFontStyle(entry.Style);

    const int layoutSpacing = Round(m_charSpacing * kLayoutFactor);
    const long g = CharWidths(m_canvas, source, tags, layoutSpacing, m_layoutWidths.data(), false) -
                   layoutSpacing;
    // Device widths are measured at the memo's size (a line may begin while the font of a
    // subscript at the end of the line before is still selected).
    const int ppiY = canvas.PixelsPerInchY() > 0 ? canvas.PixelsPerInchY() : 96;
    CanvasFont measured = entry;
    measured.Height = DeviceFontHeight(canvas, m_fontSize, ppiY);
    canvas.SetFont(measured);
    const int deviceSpacing = Round(m_charSpacing * m_scaleX);
    const long m = CharWidths(canvas, source, tags, deviceSpacing, widths, false) - deviceSpacing;
    canvas.SetFont(entry);

    const int ppiX = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
    long t = canvas.IsPrinter()
                 ? Round(g * m_printScale / (static_cast<double>(kLayoutResolution) / ppiX))
                 : Round(g / kLayoutFactor * m_scaleX);
    if (!m_wysiwyg) t = m;

    long e = t - m;
    int stretchable = 0;
    if (align == haBlock) {
        for (char16_t c : text)
            if (c == u' ' || c == 0xA0) ++stretchable;
        if (stretchable == 0) align = haLeft;
    }
    switch (align) {
    case haRight:
        x += dx - t;
        if ((entry.Style & (fsBold | fsItalic)) && m_rotation == 0) x -= 1;
        break;
    case haCenter:
        x += Round((dx - t) / 2.0);
        break;
    case haBlock:
        e = std::abs(dx) - m;
        break;
    case haLeft:
        break;
    }

    if (align == haBlock) {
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
        SpreadOver(static_cast<int>(e), n, widths);
    }

    auto record = [&](int c) -> TfrxHTMLTag& { return tags[std::min(c, records - 1)]; };
    int runStart = 0;
    while (runStart < n) {
        const TfrxHTMLTag head = record(runStart);
        int runEnd = runStart + 1;
        while (runEnd < n && record(runEnd).SameAsPrevious && record(runEnd).SameLook(head))
            ++runEnd;
        if (runEnd < n) record(runEnd).SameAsPrevious = true; // consumed
        CanvasFont runFont = canvas.Font();
        runFont.Height = DeviceFontHeight(canvas, head.PointSize, ppiX);
        runFont.Style = head.FontStyle;
        runFont.Color = head.TextColor;
        canvas.SetFont(runFont);
        const int lowered = Round(head.Lowered * head.PointSize * m_scaleY);
        const TPoint at = ToDevice(x, y + lowered);
        canvas.TextOut(at.X, at.Y, m_options, &m_deviceRect,
                       text.substr(runStart, static_cast<size_t>(runEnd - runStart)),
                       m_wysiwyg ? widths + runStart : nullptr);
        for (int c = runStart; c < runEnd; ++c)
            x += widths[c];
        runStart = runEnd;
    }
}

} // namespace cf
