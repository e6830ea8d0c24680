// The bitmaps of programs that link the Qt canvas.
#pragma once

#include "platform/Bitmap.h"

namespace cf {

// A BitmapFactory: the raster canvas, with the Qt canvas drawing what it does not. Text drawn by
// the Qt canvas needs a running QGuiApplication.
std::unique_ptr<TBitmap> MakeQtBitmap(int width, int height);

} // namespace cf
