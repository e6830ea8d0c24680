// System colours resolved to fixed values of a light desktop theme.
#include "platform/Color.h"

namespace cf {

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    static const TColor system[] = {
        0xC8D0D4, 0x984E00, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
        0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800, 0xF0F0F0};
    unsigned index = static_cast<unsigned>(color) & 0xFFu;
    if (index < sizeof system / sizeof system[0]) return system[index];
    return clBlack;
}

} // namespace cf
