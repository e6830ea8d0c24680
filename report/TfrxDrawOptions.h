// What a drawing of a view needs besides the view itself: the layout engine and the settings of
// the caller (an export leaves the frame to its own lines and knows the page count).
#pragma once

#include "report/TfrxComponent.h"
#include "report/frxUnits.h"

namespace cf {

class TfrxDrawText;

struct TfrxDrawOptions {
    // The layout engine that lays memo text out; nullptr: the memo's own (LayoutEngine()).
    TfrxDrawText* Layout = nullptr;
    // The frame is drawn by the caller (the PDF export writes it as lines): the drawing leaves
    // it out and lays text out as if its lines had no width.
    bool FrameOff = false;
    // The count "[TotalPages#]" shows; negative: the memo's own TotalPages.
    int TotalPages = -1;
    // The page's origin lies at (PageLeft, PageTop) for the drawing (its margins on paper)
    // instead of at the page's own position.
    bool OnPaper = false;
    Extended PageLeft = 0, PageTop = 0;

    // Where the object lies for the drawing.
    Extended Left(const TfrxComponent& object) const {
        return OnPaper ? object.AbsLeftOn(PageLeft) : object.AbsLeft();
    }
    Extended Top(const TfrxComponent& object) const {
        return OnPaper ? object.AbsTopOn(PageTop) : object.AbsTop();
    }
};

} // namespace cf
