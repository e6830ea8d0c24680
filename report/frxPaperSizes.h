// The Windows paper codes with their sizes in tenths of a millimetre.
#pragma once

#include <optional>

namespace cf {

struct PaperDimensions {
    int Width;  // tenths of a millimetre
    int Height; // tenths of a millimetre
};

// Size of a Windows paper code (1 to 47 and 50 to 68); empty for a code not in the table.
std::optional<PaperDimensions> frxPaperSize(int code);

// Number of codes in the table.
int frxPaperSizeCount();

} // namespace cf
