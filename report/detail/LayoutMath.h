// Rounding and signs as the memo layout computes them.
#pragma once

#include "report/frxRound.h"

namespace cf::detail {

using cf::Round;

// -1 for negative values, 1 otherwise.
inline int Sign(int v) {
    return v < 0 ? -1 : 1;
}

} // namespace cf::detail
