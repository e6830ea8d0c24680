// Rounding of report lengths to whole pixels, as layout, drawing and export do it.
#pragma once

#include <cmath>

namespace cf {

// Nearest integer, ties to the even neighbour.
inline int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace cf
