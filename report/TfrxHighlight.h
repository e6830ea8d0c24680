// Conditional highlight of a memo: colour and font used while the condition holds.
#pragma once

#include "platform/Font.h"

#include <string>

namespace cf {

class TfrxHighlight {
public:
    TfrxHighlight() { Font.SetColor(clRed); }

    bool Active = false;
    std::string Condition;
    TColor Color = clTransparent;
    TFont Font;
};

} // namespace cf
