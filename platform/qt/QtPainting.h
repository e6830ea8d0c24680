// Drawing on bitmap pixels with the Qt canvas, for what the raster canvas does not draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cf {

class Canvas;

// A BitmapPainter (see platform/Bitmap.h): paints `draw` through the Qt canvas on white 32-bit
// pixels. Text needs a running QGuiApplication, as on every Qt canvas.
void PaintOnQt(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
               const std::function<void(Canvas&)>& draw);

} // namespace cf
