// The bitmaps of programs that link the Qt canvas: it draws what the raster canvas does not.
#include "platform/Bitmap.h"
#include "platform/qt/QtPainting.h"

namespace cf {

std::unique_ptr<TBitmap> MakeBitmap(int width, int height) {
    return MakeRasterBitmap(width, height, &PaintOnQt);
}

} // namespace cf
