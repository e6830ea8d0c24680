// The raster canvas that memo bitmaps are drawn on: the consent memos drawn on it look as the Qt
// canvas draws them, and a drawing it cannot make goes to the full canvas whole.
#include "ConsentMemos.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/qt/QtPainting.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cf {
namespace {

// Draws a memo as the picture road does: three pixels per report pixel, the memo's box at the
// bitmap's corner, no frame.
std::function<void(Canvas&)> MemoDrawing(TfrxMemoView& memo) {
    // The lambda holds the memo by reference, so the memo must outlive every call of the returned
    // drawing. Scale 3, with offsets of minus three times AbsLeft and AbsTop, moves the memo's
    // corner to pixel 0: a memo at AbsLeft 20 gets an x offset of -60.
    return [&memo](Canvas& canvas) {
        memo.Draw(canvas, 3, 3, -memo.AbsLeft() * 3, -memo.AbsTop() * 3);
    };
}

// Rounds the scaled width and adds 3 pixels: a memo 50.2 wide gives lround(150.6) + 3 = 154
// pixels.
int BitmapWidth(const TfrxMemoView& memo) {
    return static_cast<int>(std::lround(memo.Width() * 3)) + 3;
}
// Uses the same rule as BitmapWidth for the height: a height of 10 gives 30 + 3 = 33 pixels.
int BitmapHeight(const TfrxMemoView& memo) {
    return static_cast<int>(std::lround(memo.Height() * 3)) + 3;
}

// Counts how often a raster bitmap hands a drawing to the full canvas. Each test resets it before
// making its bitmap. It then expects 0 when the raster canvas must draw everything itself, and 1
// when one takeover is due.
int g_fallbacks = 0;
// Passed to MakeRasterBitmap as the full-canvas painter. It counts the call, then paints the same
// drawing on the Qt canvas into the bitmap's own pixels.
void CountingPainter(std::uint8_t* bits, int width, int height, std::ptrdiff_t bytesPerLine,
                     const std::function<void(Canvas&)>& draw) {
    ++g_fallbacks;
    PaintOnQt(bits, width, height, bytesPerLine, draw);
}

// Filled by Compare. The tests bound Mean and Strong and require Inked above a floor, so two blank
// bitmaps cannot pass as alike.
struct Difference {
    double Mean = 0;   // mean absolute difference of the channels, 0-255
    double Strong = 0; // share of pixels with a channel more than 64 apart
    long Inked = 0;    // pixels of the raster drawing that are not white
};

// Walks every pixel of the raster bitmap against the Qt buffer of the same size. That buffer is
// stored tightly, width words per row.
Difference Compare(TBitmap& raster, const std::vector<std::uint32_t>& qt) {
    Difference d;
    long total = 0, strong = 0;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            std::uint32_t a = 0;
            // memcpy reads the 4 bytes as one word without needing the row to be word-aligned. In
            // this word red reads 0xFFFF0000 and blue 0xFF0000FF, so the top byte is alpha and the
            // low three are colour.
            std::memcpy(&a, raster.Row(y) + x * 4, 4);
            const std::uint32_t b = qt[std::size_t(y) * raster.Width() + x];
            // Every raster pixel must be fully opaque.
            EXPECT_EQ(a >> 24, 0xFFu);
            if (a != 0xFFFFFFFFu) ++d.Inked;
            int most = 0;
            // Shifts 0, 8 and 16 cover the three colour channels; alpha is left out of the
            // difference.
            for (int shift = 0; shift < 24; shift += 8) {
                const int delta = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                total += delta;
                most = std::max(most, delta);
            }
            // A pixel counts as strong once its largest channel difference passes 64.
            strong += most > 64;
        }
    const double pixels = double(raster.Width()) * raster.Height();
    // Mean is per channel. For a 200 by 60 bitmap, the differences over its 36000 channel values
    // must sum below 1800 levels to stay under 0.05.
    d.Mean = total / (pixels * 3);
    // Strong is a share of pixels: under 0.0001 of 12000 pixels lets at most one pixel differ
    // strongly.
    d.Strong = strong / pixels;
    return d;
}

// One parameter of the consent suite: Name names the generated test, and Values feeds
// MakeConsentMemos.
struct Record {
    const char* Name;
    test::ConsentValues Values;
};

class RasterCanvasConsent : public ::testing::TestWithParam<Record> {};

TEST_P(RasterCanvasConsent, MemosLookAsOnTheQtCanvas) {
    test::EnsureGuiApplication();
    // Each memo is drawn twice, on a raster bitmap and into a white Qt buffer, and the two results
    // are compared.
    auto memos = test::MakeConsentMemos(GetParam().Values);
    for (auto& memo : memos) {
        SCOPED_TRACE(memo->Name);
        const int width = BitmapWidth(*memo), height = BitmapHeight(*memo);
        // Reset per memo, so the expectation below counts the takeovers of this memo only.
        g_fallbacks = 0;
        const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
        raster->Paint(MemoDrawing(*memo));
        EXPECT_EQ(g_fallbacks, 0) << "the memo needed the Qt canvas";

        // The Qt buffer starts white, and bytesPerLine of width * 4 packs its rows with no
        // padding, matching the index Compare uses.
        std::vector<std::uint32_t> qt(std::size_t(width) * height, 0xFFFFFFFFu);
        PaintOnQt(reinterpret_cast<std::uint8_t*>(qt.data()), width, height, width * 4,
                  MemoDrawing(*memo));
        const Difference d = Compare(*raster, qt);
        // More than 1000 non-white pixels shows the memo really drew something, before the
        // closeness bounds are judged.
        EXPECT_GT(d.Inked, 1000);
        EXPECT_LT(d.Mean, 0.05);
        EXPECT_LT(d.Strong, 0.0001);
    }
}

// The Name field becomes the test's name. Sample uses default values and LongFundName a
// 300-character fund name.
INSTANTIATE_TEST_SUITE_P(
    Records, RasterCanvasConsent,
    ::testing::Values(
        Record{"Sample", {}},
        Record{"Romanian", {"Înfrățirea IFN", "Țăranu-Popescu Ștefănică", "31.12.2026"}},
        Record{"LongFundName", {test::FundNameOfLength(300), "Ion Ionescu", "02.03.2019"}},
        // Names in letters Times New Roman lacks, drawn by the fonts that have them.
        Record{"Chinese", {"CAR IFN", "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E", "01.02.2018"}},
        Record{"Symbol", {"CAR IFN", "Ion \xF0\x9F\x80\x84 Pop", "01.02.2018"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace cf

namespace cf {
namespace {

// Drawings the raster canvas cannot make are drawn again, whole and from white, by the full
// canvas: the bitmap then holds exactly what the Qt canvas draws alone.
struct NeedsMoreCase {
    const char* Name;
    std::function<void(Canvas&)> Draw;
};

// Paints a yellow 60 by 40 fill and transparent text first, then runs more. The step that needs
// the full canvas thus comes after raster work that the takeover has to redo from white.
void TextThen(Canvas& canvas, const std::function<void(Canvas&)>& more) {
    canvas.SetBrush(clYellow, CanvasBrush::Solid);
    canvas.FillRect({0, 0, 60, 40});
    canvas.SetBackgroundTransparent(true);
    CanvasFont font;
    font.Name = "Times New Roman";
    font.Height = -20;
    canvas.SetFont(font);
    canvas.TextOut(4, 4, 0, nullptr, u"Garant", nullptr);
    more(canvas);
}

class RasterCanvasNeedsMore : public ::testing::TestWithParam<NeedsMoreCase> {};

TEST_P(RasterCanvasNeedsMore, TheFullCanvasDrawsItWhole) {
    test::EnsureGuiApplication();
    const int width = 120, height = 80;
    g_fallbacks = 0;
    const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
    const auto draw = [&](Canvas& canvas) { TextThen(canvas, GetParam().Draw); };
    raster->Paint(draw);
    // Exactly one takeover per Paint, even though the fill and text were drawn before the case's
    // own step.
    EXPECT_EQ(g_fallbacks, 1);
    std::vector<std::uint32_t> qt(std::size_t(width) * height, 0xFFFFFFFFu);
    PaintOnQt(reinterpret_cast<std::uint8_t*>(qt.data()), width, height, width * 4, draw);
    // Rows must match byte for byte, with no tolerance, because after a takeover the bitmap holds
    // only what the Qt canvas drew. ASSERT stops at the first row that differs.
    for (int y = 0; y < height; ++y)
        ASSERT_EQ(std::memcmp(raster->Row(y), &qt[std::size_t(y) * width], std::size_t(width) * 4),
                  0)
            << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, RasterCanvasNeedsMore,
    ::testing::Values(NeedsMoreCase{"Line",
                                    [](Canvas& c) {
                                        // A dashed pen 2 pixels wide, drawn diagonally across the
                                        // bitmap.
                                        c.SetPen(clBlue, 2, CanvasPen::Dash);
                                        c.MoveTo(0, 70);
                                        c.LineTo(110, 10);
                                    }},
                      NeedsMoreCase{"Ellipse",
                                    [](Canvas& c) {
                                        c.SetBrush(clRed, CanvasBrush::Solid);
                                        c.Ellipse({50, 20, 110, 75});
                                    }},
                      NeedsMoreCase{"Hatch",
                                    [](Canvas& c) {
                                        c.SetBrush(clGreen, CanvasBrush::DiagCross);
                                        c.FillRect({10, 10, 100, 70});
                                    }},
                      NeedsMoreCase{"TurnedText",
                                    [](Canvas& c) {
                                        CanvasFont font = c.Font();
                                        // A nonzero Orientation turns the text; the rest of the
                                        // font is TextThen's Times New Roman.
                                        font.Orientation = 900;
                                        c.SetFont(font);
                                        c.TextOut(80, 75, 0, nullptr, u"sus", nullptr);
                                    }},
                      NeedsMoreCase{"LargeText",
                                    [](Canvas& c) {
                                        // A font height of -65, against the -20 that TextThen
                                        // uses.
                                        c.SetFontHeight(-65);
                                        c.TextOut(4, 10, 0, nullptr, u"Ag", nullptr);
                                    }},
                      NeedsMoreCase{"BackgroundDrawnLeftwards",
                                    [](Canvas& c) {
                                        c.SetBackgroundTransparent(false);
                                        c.SetBrush(clAqua, CanvasBrush::Solid);
                                        // Negative advances put each next character left of the
                                        // one before, so the opaque aqua background is laid down
                                        // leftwards from x 90.
                                        const int advances[] = {-12, -15};
                                        c.TextOut(90, 40, 0, nullptr, u"ab", advances);
                                    }},
                      NeedsMoreCase{"UnderlinedText",
                                    [](Canvas& c) {
                                        // Adds the underline style to the font left by TextThen.
                                        c.SetFontStyle(fsUnderline);
                                        c.TextOut(4, 40, 0, nullptr, u"semnat", nullptr);
                                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Coloured text on its own background, at advances handed in, as the Qt canvas draws it.
TEST(RasterCanvas, ColouredTextOnABackgroundLooksAsOnTheQtCanvas) {
    test::EnsureGuiApplication();
    const int width = 200, height = 60;
    const auto draw = [](Canvas& canvas) {
        CanvasFont font;
        font.Name = "Arial";
        font.Height = -24;
        font.Style = fsItalic;
        font.Color = clMaroon;
        canvas.SetFont(font);
        canvas.SetBrush(clAqua, CanvasBrush::Solid);
        // One advance per UTF-16 unit of the seven-character string. They sum to 112, taking the
        // pen from x 6 to x 118 of the 200-pixel bitmap.
        const int advances[] = {20, 14, 9, 30, 12, 16, 11};
        canvas.TextOut(6, 10, 0, nullptr, u"Țară ș!", advances);
    };
    g_fallbacks = 0;
    const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
    raster->Paint(draw);
    // Coloured italic text on an opaque background at given advances must stay on the raster
    // canvas, with no takeover.
    EXPECT_EQ(g_fallbacks, 0);
    std::vector<std::uint32_t> qt(std::size_t(width) * height, 0xFFFFFFFFu);
    PaintOnQt(reinterpret_cast<std::uint8_t*>(qt.data()), width, height, width * 4, draw);
    const Difference d = Compare(*raster, qt);
    EXPECT_GT(d.Inked, 1000);
    EXPECT_LT(d.Mean, 0.05);
    EXPECT_LT(d.Strong, 0.0001);
}

// Letters the font lacks are drawn by the fonts that have them, on the raster canvas as on the
// Qt canvas (the preview's and the printer's): inked, and alike.
TEST(RasterCanvas, LettersTheFontLacksAreDrawnAsOnTheQtCanvas) {
    test::EnsureGuiApplication();
    const int width = 260, height = 60;
    // Each string is copied into text and drawn in turn with Times New Roman. The lambda captures
    // text by reference, which holds because draw is used only within the iteration.
    for (const std::u16string text : {u"\u738B\u5C0F\u660E", u"\U0001F004\u2603", u"\u0645 x"}) {
        const auto draw = [&text](Canvas& canvas) {
            CanvasFont font;
            font.Name = "Times New Roman";
            font.Height = -40;
            canvas.SetFont(font);
            canvas.SetBackgroundTransparent(true);
            canvas.TextOut(6, 6, 0, nullptr, text, nullptr);
        };
        g_fallbacks = 0;
        const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
        raster->Paint(draw);
        // The raster canvas must reach the fonts that have these letters itself, without handing
        // the drawing over.
        EXPECT_EQ(g_fallbacks, 0);
        std::vector<std::uint32_t> qt(std::size_t(width) * height, 0xFFFFFFFFu);
        PaintOnQt(reinterpret_cast<std::uint8_t*>(qt.data()), width, height, width * 4, draw);
        // Counting Qt's ink as well shows both sides drew the letters rather than both leaving
        // blanks. The floor is 300 pixels here, against 1000 for the memos.
        long qtInked = 0;
        for (std::uint32_t pixel : qt)
            qtInked += pixel != 0xFFFFFFFFu;
        const Difference d = Compare(*raster, qt);
        EXPECT_GT(d.Inked, 300);
        EXPECT_GT(qtInked, 300);
        EXPECT_LT(d.Mean, 0.05);
        EXPECT_LT(d.Strong, 0.0001);
    }
}

// What a bitmap knows of a cell holds: a cell it calls white has white pixels only, one it calls
// grey greys only, and a cell with ink of a colour is called neither. A bitmap drawn on the full
// canvas knows nothing of its cells.
TEST(RasterCanvas, CellsCalledWhiteOrGreyHoldJustThat) {
    test::EnsureGuiApplication();
    auto memos = test::MakeConsentMemos({});
    // Each drawing carries its own size, so the memos and the extra three-colour drawing share one
    // loop.
    struct Drawing {
        std::string Name;
        int Width, Height;
        std::function<void(Canvas&)> Draw;
    };
    std::vector<Drawing> drawings;
    for (auto& memo : memos)
        drawings.push_back(
            {memo->Name, BitmapWidth(*memo), BitmapHeight(*memo), MemoDrawing(*memo)});
    // Black, grey and red letters side by side, over a grey fill.
    drawings.push_back({"letters of three colours", 200, 48, [](Canvas& c) {
                            // Equal channels in 0x808080 make the fill grey. Of the three text
                            // colours, black and 0x404040 have equal channels, and the red should
                            // leave cells called neither white nor grey.
                            c.SetBrush(TColor(0x808080), CanvasBrush::Solid);
                            c.FillRect({0, 0, 40, 40});
                            c.SetBackgroundTransparent(true);
                            CanvasFont font;
                            font.Name = "Times New Roman";
                            font.Height = -20;
                            for (const auto& [x, colour] :
                                 {std::pair{4, clBlack}, std::pair{70, TColor(0x404040)},
                                  std::pair{136, clRed}}) {
                                font.Color = colour;
                                c.SetFont(font);
                                c.TextOut(x, 20, 0, nullptr, u"Garant", nullptr);
                            }
                        }});
    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.Name);
        const int width = drawing.Width, height = drawing.Height;
        const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
        raster->Paint(drawing.Draw);
        // Cells are 16 pixels wide and the last may be partial: a width of 153 gives (153 + 15) /
        // 16 = 10 cells, the tenth covering x 144 to 152.
        const int cells = (width + 15) / 16;
        long count[3] = {0, 0, 0};
        // One extra slot past the cells keeps the marker CellKind(7), so a CellKinds call that
        // writes one cell too many shows in the check below.
        std::vector<CellKind> called(std::size_t(cells) + 1, CellKind(7));
        for (int top = 0; top < height; top += 16) {
            // Bands are 16 rows except the last: a height of 50 gives bands at 0, 16, 32 and 48,
            // the last with 2 rows.
            const int rows = std::min(16, height - top);
            // What the pixels of each cell are.
            std::vector<CellKind> is(std::size_t(cells), CellKind::White);
            for (int y = top; y < top + rows; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = raster->Row(y) + x * 4;
                    // Pure white means 0xFF in all three bytes. Three equal bytes otherwise count
                    // as grey, and anything else as Any.
                    const CellKind pixel = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF
                                               ? CellKind::White
                                           : p[0] == p[1] && p[1] == p[2] ? CellKind::Grey
                                                                          : CellKind::Any;
                    CellKind& cell = is[std::size_t(x / 16)];
                    // Taking the minimum keeps the lowest kind among each cell's pixels, so one
                    // coloured pixel decides the cell however many white pixels surround it.
                    cell = std::min(cell, pixel);
                }
            // Asks the bitmap for one kind per 16-pixel cell of this band, written into called.
            raster->CellKinds(top, rows, 16, called.data());
            EXPECT_EQ(called[std::size_t(cells)], CellKind(7)) << "written past the last cell";
            for (int c = 0; c < cells; ++c) {
                const CellKind said = called[std::size_t(c)];
                // Keeps the kind inside the three entries of count before it is used as an index.
                ASSERT_LE(said, CellKind::White);
                // The bitmap may call a cell lower than its pixels are, but never higher: a cell
                // called White that holds grey fails here.
                EXPECT_LE(said, is[std::size_t(c)]) << top << " " << c;
                ++count[static_cast<int>(said)];
            }
        }
        // Counts are summed over all bands, and each drawing must get some cells called white and
        // some called grey.
        EXPECT_GT(count[static_cast<int>(CellKind::White)], 0);
        EXPECT_GT(count[static_cast<int>(CellKind::Grey)], 0) << "the letters are black";
        if (drawing.Name == "letters of three colours") {
            EXPECT_GT(count[static_cast<int>(CellKind::Any)], 0) << "the red letters";
        }
    }
    // The ellipse makes this bitmap hand over to the full canvas, as in the Ellipse case above.
    const auto full = MakeRasterBitmap(64, 32, &CountingPainter);
    full->Paint([](Canvas& c) {
        c.SetBrush(clRed, CanvasBrush::Solid);
        c.Ellipse({0, 0, 10, 10});
    });
    CellKind called[4] = {CellKind(7), CellKind(7), CellKind(7), CellKind(7)};
    // This asks about the band at row 16 of a 64-pixel-wide bitmap: 64 / 16 = 4 cells, every one
    // reported Any.
    full->CellKinds(16, 16, 16, called);
    EXPECT_EQ(std::vector<CellKind>(called, called + 4), std::vector<CellKind>(4, CellKind::Any));
}

// A band is made anew from the band the memory held: rows read from the bottom up, or jumping
// between bands, are the rows read from the top down.
TEST(RasterCanvas, RowsReadInAnyOrderAreTheSame) {
    test::EnsureGuiApplication();
    auto memos = test::MakeConsentMemos({});
    TfrxMemoView& memo = *memos.front();
    const int width = BitmapWidth(memo), height = BitmapHeight(memo);
    // Reference rows are read strictly top down into one contiguous copy.
    const auto topDown = MakeRasterBitmap(width, height, &CountingPainter);
    topDown->Paint(MemoDrawing(memo));
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < height; ++y)
        expected.insert(expected.end(), topDown->Row(y), topDown->Row(y) + width * 4);
    // A second bitmap painted the same way is read in the other orders, so reading the first
    // cannot affect it.
    const auto other = MakeRasterBitmap(width, height, &CountingPainter);
    other->Paint(MemoDrawing(memo));
    std::vector<int> order;
    // Reads bottom-up first, then from the top again in steps of 37 rows, revisiting rows already
    // read.
    for (int y = height - 1; y >= 0; --y) order.push_back(y);
    for (int y = 0; y < height; y += 37) order.push_back(y);
    for (const int y : order)
        ASSERT_EQ(std::memcmp(other->Row(y), &expected[std::size_t(y) * width * 4],
                              std::size_t(width) * 4),
                  0)
            << "row " << y;
}

// A bitmap painted first on the raster canvas and then with a drawing that needs the full one
// keeps what was painted before, and what is painted later goes on top, as on the Qt canvas.
TEST(RasterCanvas, WhatWasPaintedStaysWhenTheFullCanvasTakesOver) {
    test::EnsureGuiApplication();
    const int width = 120, height = 80;
    // The first painting stays on the raster canvas, the ellipse forces the takeover, and the
    // green fill comes after it.
    const std::function<void(Canvas&)> paintings[] = {
        [](Canvas& c) { TextThen(c, [](Canvas&) {}); },
        [](Canvas& c) {
            c.SetBrush(clRed, CanvasBrush::Solid);
            c.Ellipse({50, 20, 110, 75});
        },
        [](Canvas& c) {
            c.SetBrush(clGreen, CanvasBrush::Solid);
            c.FillRect({0, 60, 30, 80});
        },
    };
    g_fallbacks = 0;
    const auto raster = MakeRasterBitmap(width, height, &CountingPainter);
    std::vector<std::uint32_t> qt(std::size_t(width) * height, 0xFFFFFFFFu);
    // Each painting goes to both the bitmap and the Qt buffer in the same order, so the buffer
    // holds the expected layering.
    for (const auto& paint : paintings) {
        raster->Paint(paint);
        PaintOnQt(reinterpret_cast<std::uint8_t*>(qt.data()), width, height, width * 4, paint);
    }
    // There is one takeover in all: the painter runs once, at the ellipse, and the later fill does
    // not call it again.
    EXPECT_EQ(g_fallbacks, 1);
    const Difference d = Compare(*raster, qt);
    EXPECT_LT(d.Mean, 0.05);
    EXPECT_LT(d.Strong, 0.0001);
}

TEST(RasterCanvas, WithoutAFullCanvasADrawingItCannotMakeIsAnError) {
    // A null painter leaves the bitmap nothing to hand a drawing over to.
    const auto bitmap = MakeRasterBitmap(20, 20, nullptr);
    try {
        bitmap->Paint([](Canvas& canvas) {
            canvas.SetBrush(clRed, CanvasBrush::Solid);
            canvas.Ellipse({0, 0, 20, 20});
        });
        // Reached only if Paint returns normally for an ellipse.
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The message is matched as a substring, so extra text around it is allowed.
        EXPECT_NE(std::string(e.what()).find("Cannot draw this view on a bitmap"),
                  std::string::npos)
            << e.what();
    }
}

// Fills and text are clipped to the clip region and to a run's own clip rectangle; the region
// comes back when it is restored.
TEST(RasterCanvas, FillsAndTextStayInsideTheirClips) {
    // With no painter, every step here must be drawn by the raster canvas itself.
    const auto bitmap = MakeRasterBitmap(40, 30, nullptr);
    bitmap->Paint([](Canvas& canvas) {
        canvas.SaveClip();
        // The clip covers x 10 to 29 and y 10 to 19. Its right and bottom edges are excluded, as
        // the checks at (30, 19) and (29, 20) show.
        canvas.IntersectClip({10, 10, 30, 20});
        canvas.SetBrush(clRed, CanvasBrush::Solid);
        canvas.FillRect({0, 0, 40, 30});
        // The blue fill after this lies outside the old clip, so finding blue at (0, 25) shows the
        // clip was restored.
        canvas.RestoreClip();
        canvas.SetBrush(clBlue, CanvasBrush::Solid);
        canvas.FillRect({0, 25, 5, 30});
        CanvasFont font;
        font.Name = "Arial";
        font.Height = -40;
        canvas.SetFont(font);
        canvas.SetBackgroundTransparent(true);
        const TRect clip{0, 0, 8, 30};
        // ETO_CLIPPED with a clip 8 pixels wide. Three 40-pixel W's would run far past x 8, so any
        // text ink must stay in the first 8 columns.
        canvas.TextOut(0, -5, ETO_CLIPPED, &clip, u"WWW", nullptr);
    });
    auto at = [&](int x, int y) {
        std::uint32_t word = 0;
        std::memcpy(&word, bitmap->Row(y) + x * 4, 4);
        return word;
    };
    EXPECT_EQ(at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(at(29, 19), 0xFFFF0000u);
    EXPECT_EQ(at(30, 19), 0xFFFFFFFFu);
    EXPECT_EQ(at(29, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(9, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(0, 25), 0xFF0000FFu);
    bool inkLeft = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t word = at(x, y);
            // Text pixels are those that are neither white nor the exact red and blue fills.
            const bool text = word != 0xFFFFFFFFu && word != 0xFFFF0000u && word != 0xFF0000FFu;
            if (!text) continue;
            inkLeft = true;
            ASSERT_LT(x, 8) << "text outside its clip at " << x << ", " << y;
        }
    // Some text must get through the clip, or the column check above would pass on an empty
    // drawing.
    EXPECT_TRUE(inkLeft);
}

} // namespace
} // namespace cf
