// Shape objects: rectangle, rounded rectangle, ellipse, triangle, diamond and diagonals.
#pragma once

#include "report/TfrxView.h"

namespace cf {

// Outlined with the frame's colour, width and style and filled with Color.
class TfrxShapeView : public TfrxView {
public:
    const char* ClassName() const override { return "TfrxShapeView"; }

    TfrxShapeKind Shape = skRectangle;
    // Corner size of a rounded rectangle in steps of 3.74 pixels (0: two steps).
    int Curve = 0;

    void Draw(Canvas& canvas, Extended scaleX, Extended scaleY, Extended offsetX, Extended offsetY,
              const TfrxDrawOptions& options = {}) override;
};

} // namespace cf
