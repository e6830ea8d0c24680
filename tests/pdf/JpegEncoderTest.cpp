// JPEG encoding of bitmaps: every pixel layout gives the same JPEG for the same colours.
#include "pdf/PdfJpegEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pdf/PdfMemorySink.h"
#include "platform/Exception.h"

namespace cf {
namespace {

struct Layout {
    JpegPixels pixels;
    int bytes;            // per pixel
    int red, green, blue; // offsets in a pixel
};

// A picture of the given layout: gradients, text-like black strokes and noise, rows padded to
// a stride larger than needed; the unused byte of 4-byte pixels holds rubbish.
std::vector<std::uint8_t> Picture(const Layout& layout, int width, int height, int stride) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * height, 0x5A);
    unsigned noise = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const bool stroke = (x / 3 + y / 5) % 11 == 0;
            std::uint8_t* p = &bytes[static_cast<std::size_t>(y * stride + x * layout.bytes)];
            p[layout.red] = stroke ? 0 : static_cast<std::uint8_t>(255 - x % 64);
            p[layout.green] = stroke ? 0 : static_cast<std::uint8_t>(200 + (noise >> 28));
            p[layout.blue] = stroke ? 0 : static_cast<std::uint8_t>(y * 255 / height);
        }
    return bytes;
}

TEST(JpegEncoder, EveryPixelLayoutGivesTheSameJpeg) {
    const Layout layouts[] = {
        {JpegPixels::Rgb, 3, 0, 1, 2},
        {JpegPixels::Bgrx, 4, 2, 1, 0},
        {JpegPixels::Xrgb, 4, 1, 2, 3},
    };
    for (const auto& [width, height] : {std::pair{2123, 40}, std::pair{17, 9}, std::pair{1, 1}})
        for (int quality : {90, 95}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " quality " +
                         std::to_string(quality));
            std::string first;
            for (const Layout& layout : layouts) {
                const int stride = width * layout.bytes + 8;
                const std::vector<std::uint8_t> picture = Picture(layout, width, height, stride);
                PdfMemorySink out;
                EncodeJpeg(picture.data(), width, height, stride, quality, out, layout.pixels);
                const std::string& jpeg = out.Bytes();
                ASSERT_GT(jpeg.size(), 4u);
                EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
                EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
                if (first.empty())
                    first = jpeg;
                else
                    EXPECT_TRUE(jpeg == first)
                        << "layout " << static_cast<int>(layout.pixels) << ": " << jpeg.size()
                        << " bytes against " << first.size();
            }
        }
}

// Rows are asked for once each, in order from the top, and each only until the next is asked
// for: rows handed through one scratch row give the same JPEG as the picture in memory.
TEST(JpegEncoder, RowsAreAskedForInOrderAndNeededOnlyUntilTheNext) {
    const Layout bgrx{JpegPixels::Bgrx, 4, 2, 1, 0};
    for (const auto& [width, height] : {std::pair{2123, 41}, std::pair{9, 16}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const int stride = width * 4;
        const std::vector<std::uint8_t> picture = Picture(bgrx, width, height, stride);
        PdfMemorySink plain;
        EncodeJpeg(picture.data(), width, height, stride, 90, plain, JpegPixels::Bgrx);

        PdfMemorySink scratched;
        std::vector<std::uint8_t> scratch(static_cast<std::size_t>(stride));
        int next = 0;
        EncodeJpeg(width, height, 90, scratched, JpegPixels::Bgrx, [&](int row) {
            EXPECT_EQ(row, next);
            next = row + 1;
            std::copy_n(picture.begin() + std::ptrdiff_t(row) * stride, stride, scratch.begin());
            return scratch.data();
        });
        EXPECT_EQ(next, height);
        EXPECT_TRUE(scratched.Bytes() == plain.Bytes());
    }
}

// A white picture of 4-byte pixels (blue first) with marks in some 16 x 16 cells, of a colour in
// some and of greys (a stroke of antialiased grey) in others, and what is known of each cell.
struct MarkedPicture {
    int Width, Height;
    std::vector<std::uint8_t> Pixels;
    std::vector<CellKind> Kinds; // per cell, rows of cells one after another
    int Cells() const { return (Width + 15) / 16; }
};

MarkedPicture Marked(int width, int height, unsigned seed) {
    MarkedPicture p{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0xFF),
                    {}};
    const int cells = p.Cells(), rows = (height + 15) / 16;
    p.Kinds.assign(std::size_t(cells) * rows, CellKind::White);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells; ++c) {
            seed = seed * 1103515245u + 12345u;
            const unsigned pick = (seed >> 16) % 6;
            if (pick >= 3) continue; // half of the cells stay white
            const int x = c * 16 + int(seed >> 8) % 16, y = r * 16 + int(seed >> 12) % 16;
            if (x >= width || y >= height) continue;
            CellKind& kind = p.Kinds[std::size_t(r) * cells + c];
            if (pick == 0) { // a coloured dot
                std::uint8_t* pixel = &p.Pixels[(std::size_t(y) * width + x) * 4];
                pixel[0] = 30, pixel[1] = std::uint8_t(seed >> 20), pixel[2] = 200;
                kind = CellKind::Any;
                continue;
            }
            // A grey stroke to the cell's right edge, from black to light grey.
            for (int i = 0; x + i < std::min(width, (c + 1) * 16); ++i) {
                std::uint8_t* pixel = &p.Pixels[(std::size_t(y) * width + x + i) * 4];
                std::fill_n(pixel, 3, std::uint8_t(i * 16));
            }
            kind = CellKind::Grey;
        }
    return p;
}

// Cells known to be white or to hold greys are spared their work: the JPEG is the one of the
// pixels alone, in the inner cells and on the picture's right and bottom edges, when every cell
// is said to hold greys or be unknown, and when nothing is known.
TEST(JpegEncoder, CellsKnownToBeWhiteOrGreyGiveTheJpegOfThePixels) {
    for (const auto& [width, height] :
         {std::pair{2123, 1297}, std::pair{2123, 275}, std::pair{33, 35}, std::pair{48, 32},
          std::pair{17, 16}, std::pair{16, 17}, std::pair{7, 5}})
        for (const auto& [layout, quality] :
             {std::pair{JpegPixels::Bgrx, 90}, std::pair{JpegPixels::Bgrx, 95},
              std::pair{JpegPixels::Rgb, 90}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " quality " +
                         std::to_string(quality) + (layout == JpegPixels::Rgb ? " RGB" : ""));
            const MarkedPicture p = Marked(width, height, unsigned(width * 31 + height));
            // The same pixels in 3 bytes, red first.
            std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
            for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
                for (int k = 0; k < 3; ++k) rgb[3 * i + k] = p.Pixels[4 * i + 2 - k];
            const auto rowAt = [&](int row) {
                return layout == JpegPixels::Rgb ? &rgb[std::size_t(row) * width * 3]
                                                 : &p.Pixels[std::size_t(row) * width * 4];
            };
            PdfMemorySink plain;
            EncodeJpeg(width, height, quality, plain, layout, rowAt);
            const auto known = [&](const std::function<CellKind(CellKind)>& said) {
                PdfMemorySink skipped;
                int asked = 0;
                EncodeJpeg(width, height, quality, skipped, layout, rowAt,
                           [&](int top, CellKind* kinds) {
                               EXPECT_EQ(top % 16, 0);
                               ++asked;
                               for (int c = 0; c < p.Cells(); ++c)
                                   kinds[c] = said(p.Kinds[std::size_t(top / 16) * p.Cells() + c]);
                           });
                if (height > 16) {
                    EXPECT_GT(asked, 0);
                }
                return skipped.Bytes();
            };
            EXPECT_TRUE(known([](CellKind k) { return k; }) == plain.Bytes()) << "as they are";
            EXPECT_TRUE(known([](CellKind k) { return std::min(k, CellKind::Grey); }) ==
                        plain.Bytes())
                << "white cells said to hold greys";
            EXPECT_TRUE(known([](CellKind) { return CellKind::Any; }) == plain.Bytes())
                << "nothing known";
            if (width > 1000) {
                // What is said is what is used: coloured cells said to hold greys come out grey.
                EXPECT_FALSE(known([](CellKind k) {
                                 return k == CellKind::Any ? CellKind::Grey : k;
                             }) == plain.Bytes());
            }
        }
}

// A sink that fails: its error comes out of the encoder as it was raised, whether the encoder's
// buffer filled up or the last bytes were being written.
class FailingSink : public PdfSink {
public:
    void Write(const char*, std::size_t) override { throw std::runtime_error("No space left"); }
    void Finish() override {}
};

TEST(JpegEncoder, TheSinksErrorComesOutAsRaised) {
    const Layout bgrx{JpegPixels::Bgrx, 4, 2, 1, 0};
    for (const auto& [width, height] : {std::pair{2123, 200}, std::pair{17, 9}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::vector<std::uint8_t> picture = Picture(bgrx, width, height, width * 4);
        FailingSink out;
        try {
            EncodeJpeg(picture.data(), width, height, width * 4, 95, out, JpegPixels::Bgrx);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No space left");
        }
    }
}

TEST(JpegEncoder, AnEmptyPictureIsAnError) {
    const std::uint8_t pixel[4] = {};
    for (const auto& [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 5}}) {
        PdfMemorySink out;
        EXPECT_THROW(EncodeJpeg(pixel, width, height, 4, 90, out, JpegPixels::Bgrx), Exception);
        EXPECT_TRUE(out.Bytes().empty());
    }
}

} // namespace
} // namespace cf
