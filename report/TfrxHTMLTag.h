// The style attributes of one character of a memo line, as the tag parser leaves them.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"

namespace cf {

struct TfrxHTMLTag {
    // 1-based index of the character in the source text (tags and the CR LF of each line counted).
    int SourceIndex = 0;
    int PointSize = 0;
    // 1 for subscript.
    int Lowered = 0;
    TFontStyles FontStyle = 0;
    TColor TextColor = clBlack;
    // Same attributes as the character before, so no font change is needed before it.
    bool SameAsPrevious = false;
    // PointSize differs from the default size.
    bool Reduced = false;
    // Between a nowrap tag and its closing tag.
    bool NoBreak = false;

    // Copies everything but NoBreak.
    void Assign(const TfrxHTMLTag& other) {
        SourceIndex = other.SourceIndex;
        PointSize = other.PointSize;
        Lowered = other.Lowered;
        FontStyle = other.FontStyle;
        TextColor = other.TextColor;
        SameAsPrevious = other.SameAsPrevious;
        Reduced = other.Reduced;
    }

    // Style, colour, size and lowering are the same: the two characters share one text run.
    bool SameLook(const TfrxHTMLTag& other) const {
        return FontStyle == other.FontStyle && TextColor == other.TextColor &&
               PointSize == other.PointSize && Lowered == other.Lowered;
    }
};

} // namespace cf
