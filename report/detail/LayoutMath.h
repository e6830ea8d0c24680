// Rounding and signs as the memo layout computes them.
#pragma once

#include <cmath>

namespace cf::detail {

// Nearest integer, ties to the even neighbour.
inline int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// -1 for negative values, 1 otherwise.
inline int Sign(int v) {
    return v < 0 ? -1 : 1;
}

} // namespace cf::detail
