// The order in which characters that read right to left show on a line.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cf {

// Whether any of the characters reads right to left (an odd bidi level).
bool AnyRightToLeft(std::span<const std::uint8_t> levels);

// The order characters show in, left to right, from their bidi levels (rule L2 of the Unicode
// bidi algorithm: from the highest level down to the lowest odd one, every maximal stretch at
// that level or above is reversed): entry v is the character shown at place v.
void VisualOrder(std::span<const std::uint8_t> levels, std::vector<int>& order);

} // namespace cf
