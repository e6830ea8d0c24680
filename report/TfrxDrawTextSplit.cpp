// Memo text layout: the lines that fit into the layout rectangle and the text left over.
#include "report/TfrxDrawText.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cf {

int TfrxDrawText::InBoundsLines() const {
    const int n = static_cast<int>(m_lines.size());
    // The line height is computed as in LineHeight. A height of zero or below counts every line as
    // fitting.
    const Extended lineHeight = MeasuringTextHeight() / kLayoutFactor + m_lineSpacing;
    if (lineHeight <= 0) return n;
    // For example, a rectangle of height 99 with lines of 13.28 fits trunc(100 / 13.28) = 7 lines.
    const int fit = static_cast<int>(std::trunc((m_layoutRect.Height() + 1) / lineHeight));
    return std::min(n, std::max(0, fit));
}

Extended TfrxDrawText::UnusedSpace() {
    // This uses the same fit as InBoundsLines: 100 - 7 * 13.28 = 7.04 is left unused. When no line
    // fits, the result is 0, and an exact fit gives 0.0001 rather than 0.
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
    // When every line fits, or line c has no tag records, the whole text is returned.
    if (c >= m_tags.Count()) return m_plainText;
    // The kept text runs up to just before the SourceIndex of the first character of the first
    // line that does not fit.
    const int index = m_tags.GetItems(c)[0].SourceIndex;
    std::u16string kept = m_plainText.substr(0, static_cast<size_t>(std::max(0, index - 1)));
    // When the last kept line ended at a syllable split, the kept text takes that hyphen too.
    if (m_wordBreak && c > 0 && c <= static_cast<int>(m_lineHyphenated.size()) &&
        m_lineHyphenated[c - 1])
        kept += u'-';
    return kept;
}

std::u16string TfrxDrawText::GetOutBoundsText(bool& paraBreak) {
    paraBreak = false;
    const int c = InBoundsLines();
    if (c >= m_tags.Count()) return {};
    // `paraBreak` is set when the last kept line does not end its paragraph.
    paraBreak = c > 0 && !(m_lineFlags[c - 1] & frxLastLine);
    const TfrxHTMLTag first = m_tags.GetItems(c)[0];
    std::u16string rest = m_plainText.substr(
        std::min(m_plainText.size(), static_cast<size_t>(std::max(0, first.SourceIndex - 1))));
    // A continued paragraph does not begin with the space it was wrapped at.
    if (paraBreak && !rest.empty() && rest[0] == u' ') rest.erase(0, 1);
    // The three line arrays are cut together, so they stay the same length.
    m_lines.resize(static_cast<size_t>(c));
    m_lineFlags.resize(static_cast<size_t>(c));
    m_lineHyphenated.resize(static_cast<size_t>(c));
    if (!m_tags.AllowTags) return rest;
    // The colour is written as RRGGBB; the RGB value holds red in its low byte.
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

} // namespace cf
