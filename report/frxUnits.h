// Report units: extended-precision pixels at 96 per inch, millimetres for paper.
#pragma once

namespace cf {

// Lengths of report objects; the framework's extended precision.
using Extended = double;

inline constexpr Extended fr01cm = 3.77953; // pixels per millimetre
inline constexpr Extended fr1cm = 37.7953;  // pixels per centimetre
inline constexpr Extended fr01in = 9.6;     // pixels per tenth of an inch
inline constexpr int fr1in = 96;            // pixels per inch
inline constexpr Extended fr1CharX = 9.6;   // character cell width
inline constexpr int fr1CharY = 17;         // character cell height

} // namespace cf
