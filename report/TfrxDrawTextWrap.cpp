// Memo text layout: the source lines parsed for tags and wrapped into the layout width.
#include "report/TfrxDrawText.h"

#include "report/detail/LayoutMath.h"

#include <mutex>

namespace cf {

using detail::Round;

void TfrxDrawText::AddLine(std::u16string_view text, bool hyphenated) {
    // The three line arrays always grow together, one entry each.
    m_lines.emplace_back(text);
    m_lineFlags.push_back(0);
    m_lineHyphenated.push_back(hyphenated);
}

void TfrxDrawText::WrapLine(std::u16string line, int fullLimit, int firstLimit, int spacing) {
    // An empty source line becomes one space, so it still yields a line and tag records.
    if (line.empty()) line.assign(1, u' ');
    // The plain text gets the line and a CR LF. Skipping two source characters appears to advance
    // the tags' source positions past that line break, so their indexes point into m_plainText.
    m_plainText += line;
    m_plainText += u"\r\n";
    m_tags.NewLine();
    m_tags.ExpandHTMLTags(line);
    m_tags.SkipSourceChars(2);
    const size_t firstLine = m_lines.size();
    const int n = static_cast<int>(line.size());

    // A line of one character, or any line when wrapping is off, is kept whole.
    if (n < 2 || !m_wordWrap) {
        AddLine(line);
    } else {
        if (m_layoutWidths.size() < static_cast<size_t>(n)) m_layoutWidths.resize(n);
        int* running = m_layoutWidths.data();
        const long sum =
            CharWidths(m_canvas, line, m_tags.GetItems(m_tags.Count() - 1), spacing, running, true);
        // A line narrower than the first-line limit (strictly less) is kept whole.
        if (sum < firstLimit) {
            AddLine(line);
        } else {
            const std::u16string_view text(line);
            const TfrxHTMLTags& tags = m_tags.GetItems(m_tags.Count() - 1);
            std::vector<TfrxHTMLTagsList::Cut>& cuts = m_cuts;
            cuts.clear();
            // `s` is the start of the current line and `b` the last break space, equal to `s`
            // while there is none. `o` is the running width at the end of the previous line, so
            // `running[i] - o` is the width since `s`.
            int s = 0, b = 0, o = 0;
            int limit = firstLimit;
            for (int i = 0; i < n; ++i) {
                // Only a space not marked NoBreak can be a break point.
                if (text[i] == u' ' && (!m_tags.AllowTags || !tags[i].NoBreak)) b = i;
                if (running[i] - o <= limit) continue;
                TfrxHTMLTagsList::Cut cut;
                // The syllable split looks at the word after the last break space, up to the
                // overflowing character.
                const int hyphen = m_wordBreak ? HyphenPoint(text, b != s ? b + 1 : s, i) : -1;
                if (hyphen > s) {
                    std::u16string part(text.substr(s, hyphen - s));
                    part += u'-';
                    AddLine(part, true);
                    cut.Start = hyphen;
                    cut.Hyphen = true;
                    // The next line's width is counted from the last character kept on this one.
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
                // Only the first line of a paragraph loses the paragraph gap, so later lines use
                // the full limit.
                s = b = cut.Start;
                limit = fullLimit;
                // The loop resumes at the new line start, since the characters after the break
                // still have to be measured against the new line.
                i = s - 1; // the characters after the break are examined again
            }
            // The rest after the last break becomes the last line.
            if (s < n) AddLine(text.substr(s));
            // The tag records of the source line are split at the same cuts, so each wrapped line
            // has its own list.
            m_tags.SplitLast(cuts);
        }
    }
    // The flags mark the first and last lines from this source line; a single line gets both.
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
    // For a turned text, lines run along the rectangle's height.
    const bool across = (m_rotation >= 90 && m_rotation <= 179) || m_rotation >= 270;
    const int width = across ? m_layoutRect.Height() : m_layoutRect.Width();
    const int fullLimit = Round(width * kLayoutFactor);
    // The limits are in layout units, and the first line leaves room for the paragraph gap: width
    // 100 with gap 8 gives 625 and 575.
    const int firstLimit = Round((width - m_paragraphGap) * kLayoutFactor);
    const int spacing = Round(m_charSpacing * kLayoutFactor);
    for (const std::u16string& line : lines)
        WrapLine(line, fullLimit, firstLimit, spacing);
    // Measuring changed the canvas style per run, so the font's own style is restored.
    m_canvas.SetFontStyle(font.Style);
}

std::u16string TfrxDrawText::GetWrappedText() const {
    std::u16string text;
    for (const std::u16string& line : m_lines) {
        // Each line is followed by CR LF, including the last.
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace cf
