// A view that can grow to its content during preparation and be split across pages.
#pragma once

#include "report/TfrxView.h"

namespace cf {

class TfrxStretcheable : public TfrxView {
public:
    const char* ClassName() const override { return "TfrxStretcheable"; }

    TfrxStretchMode StretchMode = smDontStretch;

    // Height the content needs, in pixels.
    virtual Extended CalcHeight() { return Height(); }
    // Draws the part that fits into the current height; returns the height left unused.
    virtual Extended DrawPart() { return 0; }
    virtual void InitPart() {}
    virtual bool HasNextDataPart() { return false; }
};

} // namespace cf
