// Tag recognition in memo lines: b, i, u, sub, sup, strike, nowrap, font color and their closings.
#include "report/TfrxHTMLTagsList.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cf {
namespace {

// One row of the colour table, which IdentToColor searches in order; the first name that matches
// without case wins.
struct NamedColor {
    const char* Name; // without the "cl" prefix
    std::uint32_t Value;
};

// The framework's colour names; system colours carry the high bit and their index.
constexpr NamedColor kNamedColors[] = {
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
    {"LtGray", 0xC0C0C0},
    {"DkGray", 0x808080},
    {"MoneyGreen", 0xC0DCC0},
    {"SkyBlue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"MedGray", 0xA4A0A0},
    {"None", 0x1FFFFFFF},
    {"Default", 0x20000000},
    {"ScrollBar", 0x80000000},
    {"Background", 0x80000001},
    {"ActiveCaption", 0x80000002},
    {"InactiveCaption", 0x80000003},
    {"Menu", 0x80000004},
    {"Window", 0x80000005},
    {"WindowFrame", 0x80000006},
    {"MenuText", 0x80000007},
    {"WindowText", 0x80000008},
    {"CaptionText", 0x80000009},
    {"ActiveBorder", 0x8000000A},
    {"InactiveBorder", 0x8000000B},
    {"AppWorkSpace", 0x8000000C},
    {"Highlight", 0x8000000D},
    {"HighlightText", 0x8000000E},
    {"BtnFace", 0x8000000F},
    {"BtnShadow", 0x80000010},
    {"GrayText", 0x80000011},
    {"BtnText", 0x80000012},
    {"InactiveCaptionText", 0x80000013},
    {"BtnHighlight", 0x80000014},
    {"3DDkShadow", 0x80000015},
    {"3DLight", 0x80000016},
    {"InfoText", 0x80000017},
    {"InfoBk", 0x80000018},
    {"HotLight", 0x8000001A},
    {"GradientActiveCaption", 0x8000001B},
    {"GradientInactiveCaption", 0x8000001C},
    {"MenuHighlight", 0x8000001D},
    {"MenuBar", 0x8000001E},
};

// Changes only ASCII a to z; every other UTF-16 unit is returned unchanged.
char16_t AsciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - 32 : c;
}

// Does `keyword` (upper-case ASCII) occur in `line` at `pos`, ignoring letter case?
bool MatchesAt(std::u16string_view line, size_t pos, std::string_view keyword) {
    // The length check keeps the comparison inside the line.
    if (pos + keyword.size() > line.size()) return false;
    for (size_t k = 0; k < keyword.size(); ++k)
        if (AsciiUpper(line[pos + k]) != static_cast<char16_t>(keyword[k])) return false;
    return true;
}

// The keyword rule of the tags: its first occurrence in the upper-cased line begins at `pos`.
// The keywords are ASCII, so comparing ASCII letters without case is the same as searching
// the upper-cased line, and positions stay those of the UTF-16 line.
bool FirstOccurrenceAt(std::u16string_view line, size_t pos, std::string_view keyword) {
    // An earlier occurrence anywhere in the line rejects the match. In <sub>x<sub>y the second tag
    // is not recognised, because SUB> already occurs at position 1.
    if (!MatchesAt(line, pos, keyword)) return false;
    for (size_t p = 0; p < pos; ++p)
        if (MatchesAt(line, p, keyword)) return false;
    return true;
}

// Accepts the given lower-case ASCII letter or its upper-case form.
bool IsLetter(char16_t c, char16_t lower) {
    return c == lower || c == lower - 32;
}

// Looks a colour name up ("red" finds clRed); false when it names no colour.
bool IdentToColor(std::u16string_view name, TColor& color) {
    for (const NamedColor& entry : kNamedColors) {
        std::string_view n(entry.Name);
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = AsciiUpper(name[k]) == AsciiUpper(static_cast<char16_t>(n[k]));
        if (same) {
            color = static_cast<TColor>(entry.Value);
            return true;
        }
    }
    return false;
}

// Reads RRGGBB hexadecimal digits; anything else fails the way the framework's integer
// conversion does.
TColor HexToColor(std::u16string_view digits) {
    // Accepts one to eight hexadecimal digits only.
    std::uint64_t value = 0;
    bool valid = !digits.empty() && digits.size() <= 8;
    for (char16_t c : digits) {
        if (!valid) break;
        int d = (c >= u'0' && c <= u'9')   ? c - u'0'
                : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                           : -1;
        if (d < 0)
            valid = false;
        else
            value = value * 16 + static_cast<unsigned>(d);
    }
    if (!valid)
        throw Exception("'$" + WideToUtf8(std::u16string(digits)) +
                        "' is not a valid integer value");
    // Red and blue bytes swap: digits FF8000 give 0xFF8000, which becomes 0x0080FF.
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    // RRGGBB as written; the system's order has red in the low byte.
    return static_cast<TColor>((v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu));
}

// Under the default rounding mode std::nearbyint rounds halves to even; a default size of 10 gives
// 10/1.5 = 6.67, so 7.
int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

// Resets all parser state and the stored records. It must run before a memo's lines are expanded,
// since source positions restart at 1 here.
void TfrxHTMLTagsList::SetDefaults(TColor color, int size, TFontStyles style) {
    m_defColor = color;
    m_defSize = size;
    m_defStyle = style;
    m_cur = State{style, color, size, 0, false};
    m_position = 1;
    m_lines.clear();
    m_startNewLine = true;
    m_hasLast = false;
}

void TfrxHTMLTagsList::AddRecord() {
    TfrxHTMLTag tag;
    tag.SourceIndex = m_position;
    tag.PointSize = m_cur.Size;
    tag.Lowered = m_cur.Lowered;
    tag.FontStyle = m_cur.Style;
    tag.TextColor = m_cur.Color;
    tag.NoBreak = m_cur.NoBreak;
    tag.Reduced = m_cur.Size != m_defSize;
    // With tags off every record counts as unchanged. Otherwise a record is compared with the
    // previous one, NoBreak included, and the first one with the defaults.
    if (!AllowTags)
        tag.SameAsPrevious = true;
    else if (m_hasLast)
        tag.SameAsPrevious = tag.SameLook(m_last) && tag.NoBreak == m_last.NoBreak;
    else
        tag.SameAsPrevious = tag.FontStyle == m_defStyle && tag.TextColor == m_defColor &&
                             tag.PointSize == m_defSize;
    // The last record is tracked even while records are not kept, which is why DeleteTags saves
    // and restores it.
    m_last = tag;
    m_hasLast = true;
    if (!m_recordsKept) return;
    // A new record list is started only when m_startNewLine is set or none exists yet; it is sized
    // by the count ExpandHTMLTags computed.
    if (m_startNewLine || m_lines.empty()) {
        m_lines.push_back(std::make_unique<TfrxHTMLTags>());
        m_lines.back()->Reserve(m_lineRecords);
        m_startNewLine = false;
    }
    m_lines.back()->Add(tag);
}

// Returns the length of the tag starting at i and applies it to m_cur; 0 leaves the '<' as text.
// Forms are tried by shape in order, and the first shape that fits decides.
int TfrxHTMLTagsList::TagAt(std::u16string_view line, size_t i) {
    const size_t n = line.size();
    auto at = [&](size_t k) -> char16_t { return k < n ? line[k] : u'\0'; };
    // 1. Three characters: <b>, <i>, <u>.
    if (i + 2 < n && line[i + 2] == u'>') {
        const char16_t c = line[i + 1];
        if (IsLetter(c, u'b'))
            m_cur.Style |= fsBold;
        else if (IsLetter(c, u'i'))
            m_cur.Style |= fsItalic;
        else if (IsLetter(c, u'u'))
            m_cur.Style |= fsUnderline;
        else
            return 0;
        return 3;
    }
    // 2. Five characters: <sub>, <sup>.
    if (i + 4 < n && line[i + 4] == u'>') {
        if (FirstOccurrenceAt(line, i + 1, "SUB>")) {
            // Sub and sup both shrink to the default size over 1.5, rounded; only sub sets
            // Lowered.
            m_cur.Size = RoundHalfEven(m_defSize / 1.5);
            m_cur.Lowered = 1;
        } else if (FirstOccurrenceAt(line, i + 1, "SUP>")) {
            m_cur.Size = RoundHalfEven(m_defSize / 1.5);
            m_cur.Lowered = 0;
        } else {
            return 0;
        }
        return 5;
    }
    // 3. <nowrap>.
    if (i + 7 < n && IsLetter(at(i + 1), u'n')) {
        if (!FirstOccurrenceAt(line, i + 1, "NOWRAP>")) return 0;
        m_cur.NoBreak = true;
        return 8;
    }
    // 4. <strike>.
    if (IsLetter(at(i + 1), u's')) {
        if (!FirstOccurrenceAt(line, i + 1, "STRIKE>")) return 0;
        m_cur.Style |= fsStrikeOut;
        return 8;
    }
    // 5. Closing tags.
    if (at(i + 1) == u'/') {
        if (i + 3 < n && line[i + 3] == u'>') {
            const char16_t c = line[i + 2];
            if (IsLetter(c, u'b'))
                m_cur.Style &= ~fsBold;
            else if (IsLetter(c, u'i'))
                m_cur.Style &= ~fsItalic;
            else if (IsLetter(c, u'u'))
                m_cur.Style &= ~fsUnderline;
            else
                return 0;
            return 4;
        }
        if (FirstOccurrenceAt(line, i + 2, "STRIKE>")) {
            m_cur.Style &= ~fsStrikeOut;
            return 9;
        }
        if (FirstOccurrenceAt(line, i + 2, "NOWRAP>")) {
            m_cur.NoBreak = false;
            return 9;
        }
        if (FirstOccurrenceAt(line, i + 2, "FONT>")) {
            // Colours do not nest: a closing font tag restores the default colour, not the one in
            // force before.
            m_cur.Color = m_defColor;
            return 7;
        }
        // Either closing tag restores the default size and clears lowering.
        if (FirstOccurrenceAt(line, i + 2, "SUB>") || FirstOccurrenceAt(line, i + 2, "SUP>")) {
            m_cur.Size = m_defSize;
            m_cur.Lowered = 0;
            return 6;
        }
        return 0;
    }
    // 6. <font color=value>.
    if (FirstOccurrenceAt(line, i + 1, "FONT COLOR")) {
        // Scans from just after the keyword to '=', skips spaces, and takes the value up to '>' or
        // the line end. Only a quoted #RRGGBB or a bare colour name is accepted, so a quoted name
        // returns 0; bad hex digits throw out of ExpandHTMLTags.
        size_t p = i + 11;
        while (p < n && line[p] != u'=')
            ++p;
        if (p >= n) return 0;
        ++p;
        while (p < n && line[p] == u' ')
            ++p;
        size_t end = p;
        while (end < n && line[end] != u'>')
            ++end;
        std::u16string_view value = line.substr(p, end - p);
        if (value.empty()) return 0;
        TColor color = 0;
        if (value.size() > 3 && value[0] == u'"' && value[1] == u'#' && value.back() == u'"') {
            color = HexToColor(value.substr(2, value.size() - 3));
        } else if (!IdentToColor(value, color)) {
            return 0;
        }
        m_cur.Color = color;
        // Without a closing '>', the tag runs to the end of the line.
        return static_cast<int>((end < n ? end + 1 : n) - i);
    }
    return 0;
}

// m_position tracks the index in the source text. It grows by a tag's length when the tag is
// removed and by 1 for each kept character, so SourceIndex refers to the text as written.
void TfrxHTMLTagsList::ExpandHTMLTags(std::u16string& line) {
    // At most one record per unit of the line (one for an empty line).
    m_lineRecords = line.size() < 1 ? 1 : static_cast<int>(line.size());
    size_t i = 0;
    while (i < line.size()) {
        if (AllowTags && line[i] == u'<') {
            const int length = TagAt(line, i);
            if (length > 0) {
                line.erase(i, static_cast<size_t>(length));
                m_position += length;
                // The index is not advanced, because the erase moved the next character to
                // position i.
                continue;
            }
        }
        if (line[i] == kLiteralLessThan) line[i] = u'<';
        AddRecord();
        ++m_position;
        ++i;
    }
    // A line that is empty, or was only tags, gets one record and a single space, so layout always
    // has a character.
    if (line.empty()) {
        AddRecord();
        line.assign(1, u' ');
    }
}

std::u16string TfrxHTMLTagsList::DeleteTags(std::u16string_view text) {
    // The parser state is saved because expansion advances it; both exit paths restore it, so
    // stripping tags leaves the layout state unchanged.
    const State cur = m_cur;
    const int position = m_position;
    const bool hasLast = m_hasLast;
    const TfrxHTMLTag last = m_last;
    const bool startNewLine = m_startNewLine;
    std::u16string result(text);
    m_recordsKept = false;
    try {
        ExpandHTMLTags(result);
    } catch (...) {
        m_recordsKept = true;
        m_cur = cur;
        m_position = position;
        m_hasLast = hasLast;
        m_last = last;
        m_startNewLine = startNewLine;
        throw;
    }
    m_recordsKept = true;
    m_cur = cur;
    m_position = position;
    m_hasLast = hasLast;
    m_last = last;
    m_startNewLine = startNewLine;
    // An input of nothing but tags leaves nothing, not the space a layout line gets.
    if (result == u" " && text != u" ") result.clear();
    return result;
}

void TfrxHTMLTagsList::Wrap(int keep, bool atDroppedSpace) {
    if (m_lines.empty()) return;
    TfrxHTMLTags& line = *m_lines.back();
    // keep outside 1 to Count()-1 would leave one side empty, so nothing is split.
    if (keep >= line.Count() || keep <= 0) return;
    auto rest = std::make_unique<TfrxHTMLTags>();
    line.MoveTail(keep, *rest);
    TfrxHTMLTag& first = (*rest)[0];
    // A first record marked unchanged takes the attributes of the last kept record, and keeps its
    // own source index unless the split fell on a dropped space.
    if (first.SameAsPrevious) {
        const int ownIndex = first.SourceIndex;
        first.Assign(line.Last());
        if (!atDroppedSpace) first.SourceIndex = ownIndex;
    }
    m_lines.push_back(std::move(rest));
}

void TfrxHTMLTagsList::SplitLast(const std::vector<Cut>& cuts) {
    // Cuts must be increasing: parts stop at the first empty one. For 10 records cut at 4 and 7,
    // the parts are 0..3, 4..6 and 7..9.
    if (m_lines.empty() || cuts.empty()) return;
    std::unique_ptr<TfrxHTMLTags> whole = std::move(m_lines.back());
    m_lines.pop_back();
    const int count = whole->Count();
    int start = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const int end = k < cuts.size() ? std::min(cuts[k].Start, count) : count;
        if (start >= end) break;
        auto part = std::make_unique<TfrxHTMLTags>();
        part->Reserve(end - start + 1); // and a '-' the next cut may add
        for (int i = start; i < end; ++i)
            part->Add((*whole)[i]);
        if (k > 0) {
            TfrxHTMLTags& before = *m_lines.back();
            TfrxHTMLTag& first = (*part)[0];
            if (first.SameAsPrevious) {
                const int ownIndex = first.SourceIndex;
                first.Assign(before.Last());
                if (!cuts[k - 1].AtDroppedSpace) first.SourceIndex = ownIndex;
            }
            // The added hyphen record copies the previous part's last record, so the dash draws in
            // that character's style.
            if (cuts[k - 1].Hyphen) {
                TfrxHTMLTag dash = before.Last();
                dash.SameAsPrevious = true;
                before.Add(dash);
            }
        }
        m_lines.push_back(std::move(part));
        start = end;
    }
}

} // namespace cf
