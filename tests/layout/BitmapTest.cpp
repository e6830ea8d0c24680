// The bitmaps the PDF writer draws memos into: their pixel words, and their memory kept for the
// next bitmap of the same size.
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace cf {
namespace {

// The pixel word at (x, y): 0xFFRRGGBB in the machine's byte order.
std::uint32_t Pixel(const TBitmap& bitmap, int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, bitmap.Bits() + y * bitmap.BytesPerLine() + x * 4, sizeof word);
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
    ASSERT_GE(bitmap.BytesPerLine(), 7 * 4);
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
        memory = first->Bits();
    }
    {
        const std::unique_ptr<TBitmap> other = MakeBitmap(97, 203); // memory of its own
        EXPECT_NE(other->Bits(), memory);
        FillRed(*other, {0, 0, 97, 203});
    }
    const std::unique_ptr<TBitmap> second = MakeBitmap(301, 203);
    EXPECT_EQ(second->Bits(), memory);
    for (int y = 0; y < second->Height(); ++y)
        for (int x = 0; x < second->Width(); ++x)
            ASSERT_EQ(Pixel(*second, x, y), 0xFFFFFFFFu) << "at " << x << ", " << y;
    // While the second one lives, a third of the size has memory of its own.
    const std::unique_ptr<TBitmap> third = MakeBitmap(301, 203);
    EXPECT_NE(third->Bits(), memory);
}

// Memory goes to the next bitmap unfilled only when every row was made white again after the
// last painting; otherwise the next bitmap fills it.
TEST(BitmapTest, MemoryIsFilledAgainUnlessEveryRowWasWhitened) {
    struct Case {
        const char* Name;
        int Whitened;    // rows made white again, from the top
        bool PaintAfter; // painted red again after whitening
    };
    const int width = 53, height = 41;
    for (const Case& c :
         {Case{"all rows", height, false}, Case{"all but the last", height - 1, false},
          Case{"none", 0, false}, Case{"all, then painted again", height, true}}) {
        SCOPED_TRACE(c.Name);
        const std::uint8_t* memory = nullptr;
        {
            const std::unique_ptr<TBitmap> first = MakeBitmap(width, height);
            FillRed(*first, {0, 0, width, height});
            for (int y = 0; y < c.Whitened; ++y)
                first->WhitenUsedRow(y);
            if (c.Whitened == height) {
                EXPECT_EQ(Pixel(*first, width - 1, height - 1), 0xFFFFFFFFu);
            }
            if (c.PaintAfter) FillRed(*first, {0, 0, width, height});
            memory = first->Bits();
        }
        const std::unique_ptr<TBitmap> next = MakeBitmap(width, height);
        ASSERT_EQ(next->Bits(), memory);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(Pixel(*next, x, y), 0xFFFFFFFFu) << "at " << x << ", " << y;
    }
}

} // namespace
} // namespace cf
