// The bitmaps the PDF writer draws memos into: their pixel words, and their memory kept for the
// next bitmap of the same size.
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace cf {
namespace {

// The pixel word at (x, y): 0xFFRRGGBB in the machine's byte order.
std::uint32_t Pixel(TBitmap& bitmap, int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, bitmap.Row(y) + x * 4, sizeof word);
    return word;
}

void FillRed(TBitmap& bitmap, const TRect& rect) {
    bitmap.Paint([&](Canvas& canvas) {
        canvas.SetBrush(clRed, CanvasBrush::Solid);
        canvas.FillRect(rect);
    });
}

TEST(BitmapTest, PixelsAreWordsOfOpaqueRgb) {
    const std::unique_ptr<TBitmap> made = MakeBitmap(7, 5);
    TBitmap& bitmap = *made;
    FillRed(bitmap, {2, 1, 4, 3});
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(bitmap, 2, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(bitmap, 3, 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(bitmap, 4, 3), 0xFFFFFFFFu);
}

TEST(BitmapTest, NextBitmapOfTheSameSizeReusesTheMemoryAndStartsWhite) {
    const std::uint8_t* memory = nullptr;
    {
        const std::unique_ptr<TBitmap> first = MakeBitmap(301, 203);
        FillRed(*first, {0, 0, 301, 203});
        ASSERT_EQ(Pixel(*first, 300, 202), 0xFFFF0000u);
        memory = first->Row(0);
    }
    {
        const std::unique_ptr<TBitmap> other = MakeBitmap(97, 203); // memory of its own
        FillRed(*other, {0, 0, 97, 203});
        EXPECT_NE(other->Row(0), memory);
    }
    const std::unique_ptr<TBitmap> second = MakeBitmap(301, 203);
    EXPECT_EQ(second->Row(0), memory);
    for (int y = 0; y < second->Height(); ++y)
        for (int x = 0; x < second->Width(); ++x)
            ASSERT_EQ(Pixel(*second, x, y), 0xFFFFFFFFu) << "at " << x << ", " << y;
    // While the second one lives, a third of the size has memory of its own.
    const std::unique_ptr<TBitmap> third = MakeBitmap(301, 203);
    EXPECT_NE(third->Row(0), memory);
}

// Rows are made a band at a time; in whatever order they are read, and whatever bands a fill or
// a glyph reaches into, they hold the same pixels, and painting again adds to what is there.
TEST(BitmapTest, RowsReadInAnyOrderHoldTheSamePixels) {
    const int width = 61, height = 83;
    const std::unique_ptr<TBitmap> bitmap = MakeBitmap(width, height);
    FillRed(*bitmap, {3, 7, 40, 50});
    bitmap->Paint([](Canvas& canvas) {
        canvas.SetBrush(clBlue, CanvasBrush::Solid);
        canvas.FillRect({20, 30, 61, 83});
        CanvasFont font;
        font.Name = "Arial";
        font.Height = -37;
        canvas.SetFont(font);
        canvas.SetBackgroundTransparent(true);
        canvas.TextOut(2, 10, 0, nullptr, u"Ág", nullptr);
    });
    auto rowAt = [&](int y) {
        const std::uint8_t* row = bitmap->Row(y);
        return std::vector<std::uint8_t>(row, row + width * 4);
    };
    std::vector<std::vector<std::uint8_t>> forward;
    for (int y = 0; y < height; ++y)
        forward.push_back(rowAt(y));
    for (int y = height - 1; y >= 0; --y)
        ASSERT_EQ(rowAt(y), forward[std::size_t(y)]) << "row " << y;
    for (int y : {50, 3, 79, 16, 15, 31, 32})
        ASSERT_EQ(rowAt(y), forward[std::size_t(y)]) << "row " << y;
    EXPECT_EQ(Pixel(*bitmap, 3, 7), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*bitmap, 39, 29), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*bitmap, 39, 30), 0xFF0000FFu);
    EXPECT_EQ(Pixel(*bitmap, 60, 82), 0xFF0000FFu);
    EXPECT_EQ(Pixel(*bitmap, 45, 5), 0xFFFFFFFFu);
    int text = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t word = Pixel(*bitmap, x, y);
            text += word != 0xFFFFFFFFu && word != 0xFFFF0000u && word != 0xFF0000FFu;
        }
    EXPECT_GT(text, 100);
}

// MakeBitmap makes what the program installed: the test program installs the raster canvas with the
// Qt canvas behind it, as the GUI does; without a factory an ellipse cannot be drawn.
TEST(BitmapTest, MakeBitmapUsesTheInstalledFactory) {
    auto ellipse = [](TBitmap& bitmap) {
        bitmap.Paint([](Canvas& canvas) {
            canvas.SetBrush(clRed, CanvasBrush::Solid);
            canvas.Ellipse({0, 0, 20, 20});
        });
    };
    const std::unique_ptr<TBitmap> withQt = MakeBitmap(20, 20);
    ellipse(*withQt);
    EXPECT_EQ(Pixel(*withQt, 10, 10), 0xFFFF0000u);

    struct Restore {
        BitmapFactory Installed = SetBitmapFactory(nullptr);
        ~Restore() { SetBitmapFactory(Installed); }
    } restore;
    ASSERT_NE(restore.Installed, nullptr);
    const std::unique_ptr<TBitmap> rasterOnly = MakeBitmap(20, 20);
    EXPECT_THROW(ellipse(*rasterOnly), Exception);

    static int made = 0;
    SetBitmapFactory([](int width, int height) {
        ++made;
        return MakeRasterBitmap(width, height, nullptr);
    });
    EXPECT_EQ(MakeBitmap(3, 4)->Height(), 4);
    EXPECT_EQ(made, 1);
}

TEST(BitmapTest, ARowOutsideTheBitmapIsAnError) {
    const std::unique_ptr<TBitmap> bitmap = MakeBitmap(5, 5);
    EXPECT_THROW(bitmap->Row(5), Exception);
    EXPECT_THROW(bitmap->Row(-1), Exception);
}

} // namespace
} // namespace cf
