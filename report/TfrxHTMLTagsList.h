// The memo tag parser: recognises the style tags of a line and keeps one record list per line.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "report/TfrxHTMLTags.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// A '<' that came from an expression's value in a memo that allows tags: it is printed as '<'
// and never starts a tag, so data cannot restyle or hide the text around it. (A noncharacter,
// which no text is allowed to carry in interchange.)
inline constexpr char16_t kLiteralLessThan = u'\uFDD0';

class TfrxHTMLTagsList {
public:
    // Whether tags are recognised at all (the memo's AllowHTMLTags).
    bool AllowTags = false;

    // Resets defaults and current values, drops every line list, puts the source cursor at 1.
    void SetDefaults(TColor color, int size, TFontStyles style);
    TColor DefaultColor() const { return m_defColor; }
    int DefaultSize() const { return m_defSize; }
    TFontStyles DefaultStyle() const { return m_defStyle; }
    void SetDefaultStyle(TFontStyles style) { m_defStyle = style; }

    // The next record starts a new line list.
    void NewLine() { m_startNewLine = true; }
    // Removes the recognised tags from `line` and appends one record per remaining character.
    // A line left empty becomes a single space with one record. Throws cf::Exception for a
    // colour value of the "#" form that is not hexadecimal.
    void ExpandHTMLTags(std::u16string& line);
    // The text with its recognised tags removed, parsed with the current state; leaves the
    // state and the line lists as they were.
    std::u16string DeleteTags(std::u16string_view text);
    // Advances the source cursor (the CR LF after every source line).
    void SkipSourceChars(int count) { m_position += count; }
    int Position() const { return m_position; }

    int Count() const { return static_cast<int>(m_lines.size()); }
    TfrxHTMLTags& GetItems(int index) { return *m_lines[static_cast<size_t>(index)]; }
    const TfrxHTMLTags& GetItems(int index) const { return *m_lines[static_cast<size_t>(index)]; }

    // Splits the last line list after its first `keep` records: the rest moves to a new list.
    // When the first moved record is SameAsPrevious it takes over the attributes of the last
    // record left behind (a change that fell on a dropped break space then starts the next
    // line). `atDroppedSpace` says that the record left behind is that space; otherwise the
    // moved record keeps its own source index. Nothing is created when nothing moves.
    void Wrap(int keep, bool atDroppedSpace);

    // Where a line list is cut: the record that starts the next part, whether the record left
    // behind is a dropped break space, and whether the part before gets a '-' added.
    struct Cut {
        int Start = 0;
        bool AtDroppedSpace = false;
        bool Hyphen = false;
    };
    // Splits the last line list at every cut, in one pass, with the rules of Wrap; a hyphenated
    // part gets a copy of its last record for the '-'.
    void SplitLast(const std::vector<Cut>& cuts);

    // The raw-extent array, at least `size` entries.
    int* RawWidths(size_t size) {
        if (m_rawWidths.size() < size) m_rawWidths.resize(size);
        return m_rawWidths.data();
    }

private:
    struct State {
        TFontStyles Style = 0;
        TColor Color = clBlack;
        int Size = 0;
        int Lowered = 0;
        bool NoBreak = false;
    };

    void AddRecord();
    // Length of the tag that begins at `pos` (0-based) and its effect on `m_cur`; 0 when the
    // '<' there is text.
    int TagAt(std::u16string_view line, size_t pos);

    std::vector<std::unique_ptr<TfrxHTMLTags>> m_lines;
    std::vector<int> m_rawWidths;
    State m_cur;
    TColor m_defColor = clBlack;
    int m_defSize = 10;
    TFontStyles m_defStyle = 0;
    int m_position = 1;
    bool m_startNewLine = true;
    bool m_recordsKept = true;
    bool m_hasLast = false;
    TfrxHTMLTag m_last;
    // The most records the line being expanded can add: room a new line list is made with.
    int m_lineRecords = 1;
};

} // namespace cf
