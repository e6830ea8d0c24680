// TBitmap over a QImage painted by the Qt canvas, its pixel memory kept for the next of its size.
#include "platform/qt/Bitmap.h"

#include "platform/Exception.h"
#include "platform/qt/QtCanvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace cf {

struct TBitmap::Image {
    QImage Pixels;
};

namespace {

// The images of ended bitmaps, the most recently ended last. A form draws a few bitmaps of a few
// sizes; a handful kept covers them without holding memory for every size ever drawn.
constexpr std::size_t kKeptImages = 4;

class KeptImages {
public:
    std::unique_ptr<TBitmap::Image> Take(int width, int height) {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_images.rbegin(), m_images.rend(), [&](const auto& image) {
            return image->Pixels.width() == width && image->Pixels.height() == height;
        });
        if (it == m_images.rend()) return nullptr;
        std::unique_ptr<TBitmap::Image> image = std::move(*it);
        m_images.erase(std::next(it).base());
        return image;
    }

    void Keep(std::unique_ptr<TBitmap::Image> image) {
        std::lock_guard lock(m_mutex);
        if (m_images.size() == kKeptImages) m_images.erase(m_images.begin());
        m_images.push_back(std::move(image));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<TBitmap::Image>> m_images;
};

KeptImages& Kept() {
    static KeptImages kept;
    return kept;
}

} // namespace

TBitmap::TBitmap(int width, int height) : m_image(Kept().Take(width, height)) {
    if (!m_image) {
        // RGB32 is the raster painter's own format, and libjpeg-turbo reads its rows as they are.
        m_image = std::make_unique<Image>(Image{QImage(width, height, QImage::Format_RGB32)});
        if (m_image->Pixels.isNull())
            throw Exception("Cannot create a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    }
    m_image->Pixels.fill(Qt::white);
}

TBitmap::~TBitmap() {
    // An image still shared with a QImage elsewhere would be copied on the next write: not kept.
    if (m_image && m_image->Pixels.isDetached()) Kept().Keep(std::move(m_image));
}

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
