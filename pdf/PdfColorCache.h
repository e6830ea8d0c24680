// Colour operands of "rg"/"RG" with a one-entry cache of the last colour written.
#pragma once

#include <string>

#include "platform/Color.h"

namespace cf {

class PdfColorCache {
public:
    // The three operands of an "rg" or "RG" operator, each component as frFloat2Str(c / 255).
    // Black and white are answered without touching the cache; clTransparent is white.
    std::string GetPDFColor(TColor color);

    TColor LastColor = 0;
    std::string LastColorText = "0 0 0";
};

} // namespace cf
