// TBitmap over a QImage painted by the Qt canvas.
#include "platform/qt/Bitmap.h"

#include "platform/Exception.h"
#include "platform/qt/QtCanvas.h"

#include <QImage>
#include <QPainter>

#include <string>

namespace cf {

struct TBitmap::Image {
    QImage Pixels;
};

TBitmap::TBitmap(int width, int height)
    : m_image(std::make_unique<Image>(Image{QImage(width, height, QImage::Format_RGB888)})) {
    if (m_image->Pixels.isNull())
        throw Exception("Cannot create a bitmap of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels");
    m_image->Pixels.fill(Qt::white);
}

TBitmap::~TBitmap() = default;

void TBitmap::Paint(const std::function<void(Canvas&)>& draw) {
    QPainter painter(&m_image->Pixels);
    // A bitmap is a screen device: 96 pixels per inch.
    QtCanvas canvas(painter, false, 96, 96);
    draw(canvas);
}

int TBitmap::Width() const {
    return m_image->Pixels.width();
}

int TBitmap::Height() const {
    return m_image->Pixels.height();
}

const std::uint8_t* TBitmap::Bits() const {
    return m_image->Pixels.constBits();
}

std::ptrdiff_t TBitmap::BytesPerLine() const {
    return m_image->Pixels.bytesPerLine();
}

} // namespace cf
