// The bitmaps of programs that link the Qt canvas: it draws what the raster canvas does not.
#include "platform/qt/QtBitmap.h"

#include "platform/qt/QtPainting.h"

namespace cf {

std::unique_ptr<TBitmap> MakeQtBitmap(int width, int height) {
    return MakeRasterBitmap(width, height, &PaintOnQt);
}

} // namespace cf
