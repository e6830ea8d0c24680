// Colour operands of "rg"/"RG" with a one-entry cache of the last colour written.
#include "pdf/PdfColorCache.h"

#include "pdf/PdfFormat.h"

namespace cf {

std::string PdfColorCache::GetPDFColor(TColor color) {
    if (color == 0) return "0 0 0";
    if (color == 0xFFFFFF) return "1 1 1";
    if (color == LastColor) return LastColorText;
    auto rgb = static_cast<unsigned>(color == clTransparent ? clWhite : ColorToRGB(color));
    std::string text = frFloat2Str((rgb & 0xFF) / 255.0) + " " +
                       frFloat2Str(((rgb >> 8) & 0xFF) / 255.0) + " " +
                       frFloat2Str(((rgb >> 16) & 0xFF) / 255.0);
    LastColor = color;
    LastColorText = text;
    return text;
}

} // namespace cf
