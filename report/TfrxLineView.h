// Line objects: a straight line across the object's box, with optional arrowheads.
#pragma once

#include "report/TfrxView.h"

namespace cf {

// The line runs from the top-left to the bottom-right corner of the box (a zero width or
// height makes it vertical or horizontal); its pen is the frame's colour, width and style.
class TfrxCustomLineView : public TfrxView {
public:
    const char* ClassName() const override { return "TfrxCustomLineView"; }

    bool ArrowStart = false;
    bool ArrowEnd = false;
    // Length of an arrowhead along the line and its half-width across it, in pixels.
    Extended ArrowLength = 20;
    Extended ArrowWidth = 5;
    bool ArrowSolid = false;

    void Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX, Extended offsetY,
              const TfrxDrawOptions& options = {}) override;
};

class TfrxLineView : public TfrxCustomLineView {
public:
    const char* ClassName() const override { return "TfrxLineView"; }
};

} // namespace cf
