// The order in which characters that read right to left show on a line.
#include "pdf/PdfReadingOrder.h"

#include <algorithm>

namespace cf {

// Only odd levels read right to left, so a single odd value is enough.
bool AnyRightToLeft(std::span<const std::uint8_t> levels) {
    return std::any_of(levels.begin(), levels.end(), [](std::uint8_t l) { return (l & 1) != 0; });
}

void VisualOrder(std::span<const std::uint8_t> levels, std::vector<int>& order) {
    const int n = static_cast<int>(levels.size());
    order.resize(levels.size());
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::uint8_t highest = 0, lowestOdd = 0xFF;
    for (std::uint8_t level : levels) {
        highest = std::max(highest, level);
        if (level & 1) lowestOdd = std::min(lowestOdd, level);
    }
    // Levels {0,1,1,2}: the pass at 2 reverses place 3 alone, then the pass at 1 reverses places 1
    // to 3, giving order {0,3,2,1}. With no odd level, lowestOdd stays 0xFF and no pass runs, so
    // the order stays the identity.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (int i = 0; i < n;) {
            // A place is tested by the level of the character now standing there, because earlier
            // passes have already moved characters.
            if (levels[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] < level) {
                ++i;
                continue;
            }
            int end = i;
            while (end < n &&
                   levels[static_cast<std::size_t>(order[static_cast<std::size_t>(end)])] >= level)
                ++end;
            std::reverse(order.begin() + i, order.begin() + end);
            i = end;
        }
    }
}

} // namespace cf
