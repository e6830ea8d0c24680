// Units of the PDF page: report pixels (96 per inch) and millimetres to points (72 per inch).
#pragma once

namespace cf {

// Points per report pixel.
inline constexpr double kPointsPerPixel = 0.75;
// Points per millimetre.
inline constexpr double kPointsPerMm = 72.0 / 25.4;

} // namespace cf
