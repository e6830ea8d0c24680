// The Qt canvas painting bitmap pixels in place.
#include "platform/qt/QtPainting.h"

#include "platform/Exception.h"
#include "platform/qt/QtCanvas.h"

#include <QImage>
#include <QPainter>

#include <string>

namespace cf {

void PaintOnQt(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
               const std::function<void(Canvas&)>& draw) {
    // RGB32 is the raster painter's own format: the image is the bitmap's memory itself.
    QImage image(bits, width, height, bytesPerLine, QImage::Format_RGB32);
    if (image.isNull())
        throw Exception("Cannot paint a bitmap of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    QPainter painter(&image);
    // A bitmap is a screen device: 96 pixels per inch.
    QtCanvas canvas(painter, false, 96, 96);
    draw(canvas);
}

} // namespace cf
