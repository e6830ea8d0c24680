// Bitmaps over QImages painted by the Qt canvas, their pixel memory kept for the next of a size.
#include "platform/qt/Bitmap.h"

#include "platform/Exception.h"
#include "platform/qt/QtCanvas.h"

#include <QImage>
#include <QPainter>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace cf {

namespace {

// Pixel memory of its own for a large bitmap: aligned to and advised as huge pages, so that the
// first fill faults in a few 2 MB pages instead of thousands of small ones.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct FreeMemory {
    void operator()(unsigned char* memory) const { std::free(memory); }
};
using Memory = std::unique_ptr<unsigned char, FreeMemory>;

Memory AllocatePixels(std::size_t bytes) {
    if (bytes < kHugePage) return Memory(static_cast<unsigned char*>(std::malloc(bytes)));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    Memory memory(static_cast<unsigned char*>(std::aligned_alloc(kHugePage, rounded)));
    if (memory) ::madvise(memory.get(), rounded, MADV_HUGEPAGE); // a hint: fine when refused
    return memory;
}

struct Image {
    Memory Bytes; // declared first: it outlives the image drawn on it
    QImage Pixels;
};

// The images of ended bitmaps, the most recently ended last. A form draws a few bitmaps of a few
// sizes; a handful kept covers them without holding memory for every size ever drawn.
constexpr std::size_t kKeptImages = 4;

class KeptImages {
public:
    std::unique_ptr<Image> Take(int width, int height) {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_images.rbegin(), m_images.rend(), [&](const auto& image) {
            return image->Pixels.width() == width && image->Pixels.height() == height;
        });
        if (it == m_images.rend()) return nullptr;
        std::unique_ptr<Image> image = std::move(*it);
        m_images.erase(std::next(it).base());
        return image;
    }

    void Keep(std::unique_ptr<Image> image) {
        std::lock_guard lock(m_mutex);
        if (m_images.size() == kKeptImages) m_images.erase(m_images.begin());
        m_images.push_back(std::move(image));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Image>> m_images;
};

KeptImages& Kept() {
    static KeptImages kept;
    return kept;
}

// A bitmap on an image taken from the kept ones or made anew; it gives the image back when it ends.
class QtBitmap final : public TBitmap {
public:
    QtBitmap(int width, int height);
    ~QtBitmap() override;

    void Paint(const std::function<void(Canvas&)>& draw) override;
    int Width() const override { return m_image->Pixels.width(); }
    int Height() const override { return m_image->Pixels.height(); }
    const std::uint8_t* Bits() const override { return m_image->Pixels.constBits(); }
    std::ptrdiff_t BytesPerLine() const override { return m_image->Pixels.bytesPerLine(); }

private:
    std::unique_ptr<Image> m_image;
};

QtBitmap::QtBitmap(int width, int height) : m_image(Kept().Take(width, height)) {
    if (!m_image) {
        // RGB32 is the raster painter's own format, and libjpeg-turbo reads its rows as they are.
        const Exception cannotCreate("Cannot create a bitmap of " + std::to_string(width) + " x " +
                                     std::to_string(height) + " pixels");
        if (width <= 0 || height <= 0 || width > (std::numeric_limits<int>::max() - 3) / 4)
            throw cannotCreate;
        const qsizetype bytesPerLine = qsizetype(width) * 4;
        m_image = std::make_unique<Image>();
        m_image->Bytes = AllocatePixels(std::size_t(bytesPerLine) * std::size_t(height));
        if (!m_image->Bytes) throw cannotCreate;
        m_image->Pixels =
            QImage(m_image->Bytes.get(), width, height, bytesPerLine, QImage::Format_RGB32);
        if (m_image->Pixels.isNull()) throw cannotCreate;
    }
    m_image->Pixels.fill(Qt::white);
}

QtBitmap::~QtBitmap() {
    // An image still shared with a QImage elsewhere would be copied on the next write: not kept.
    if (m_image && m_image->Pixels.isDetached()) Kept().Keep(std::move(m_image));
}

void QtBitmap::Paint(const std::function<void(Canvas&)>& draw) {
    QPainter painter(&m_image->Pixels);
    // A bitmap is a screen device: 96 pixels per inch.
    QtCanvas canvas(painter, false, 96, 96);
    draw(canvas);
}

} // namespace

std::unique_ptr<TBitmap> MakeBitmap(int width, int height) {
    return std::make_unique<QtBitmap>(width, height);
}

} // namespace cf
