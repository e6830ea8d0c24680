// Heights, line advances with the rounding spread, alignment, justification, runs and clipping.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace cf {
namespace {

using test::EngineSetup;
using test::RecordedRun;
using test::RecordingCanvas;

// One SpreadSteps case: `Steps` unit steps spread over `Entries` zeroed slots, and the slots
// expected to receive them.
struct SpreadCase {
    int Steps, Entries;
    std::vector<int> Expected;
};

class SpreadStepsTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadStepsTest, WhereTheStepsLand) {
    const SpreadCase& c = GetParam();
    std::vector<int> values(c.Entries, 0);
    // Spreads over the whole range, from the first index to the last, adding 1 per step into the
    // zeroed vector.
    SpreadSteps(c.Steps, 0, c.Entries - 1, 1, values.data());
    EXPECT_EQ(values, c.Expected);
}

// Two steps over eleven slots land on 1 and 7, which are the two short gaps of the scale-3 test
// below. One step goes to the middle slot, 4. As many steps as slots fill every slot, and zero
// steps leave all slots zero.
INSTANTIATE_TEST_SUITE_P(Cases, SpreadStepsTest,
                         ::testing::Values(SpreadCase{2, 11, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
                                           SpreadCase{1, 11, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
                                           SpreadCase{1, 1, {1}}, SpreadCase{3, 4, {1, 0, 1, 1}},
                                           SpreadCase{4, 4, {1, 1, 1, 1}},
                                           SpreadCase{0, 3, {0, 0, 0}}));

TEST(HeightsTest, WorkedNumbersOfTheConsentBody) {
    TfrxDrawText engine;
    // 17 pixels × 72 / 96 = 12.75 points, which gives the 13 points the engine reports.
    EngineSetup setup; // Times New Roman -17 pixels: 13 points
    std::vector<std::u16string> lines(12, u"x");
    setup.Apply(engine, lines);
    EXPECT_EQ(engine.FontSize(), 13);
    // The measuring font is 108 layout units high. At 6.25 units per pixel that is 108 / 6.25 =
    // 17.28 pixels of text height, and the line spacing of 2 adds to give 19.28. Twelve lines then
    // make 12 × 19.28 = 231.36.
    EXPECT_EQ(engine.MeasuringCanvas().Font().Height, -108);
    EXPECT_DOUBLE_EQ(engine.TextHeight(), 17.28);
    EXPECT_DOUBLE_EQ(engine.LineHeight(), 19.28);
    EXPECT_NEAR(engine.CalcHeight(), 231.36, 1e-9);
}

TEST(HeightsTest, NegativeLineSpacingAddsItsSizeOnce) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.LineSpacing = -3;
    setup.Apply(engine, {u"a", u"b"});
    // Each line advances 17.28 - 3 = 14.28, and the spacing's size is added back once: 2 × 14.28 +
    // 3 = 31.56.
    EXPECT_NEAR(engine.CalcHeight(), (17.28 - 3) * 2 + 3, 1e-9);
}

// Top of the first run of every drawn line, in order.
std::vector<int> LineTops(const RecordingCanvas& canvas) {
    std::vector<int> tops;
    // The sentinel is below any real Y, so the first run always starts a line. Later runs start a
    // new line only when their Y differs from the previous run.
    int last = -1000000;
    for (const RecordedRun& run : canvas.Runs)
        if (run.Y != last) tops.push_back(last = run.Y);
    return tops;
}

TEST(DrawTextTest, TwelveLinesAtScaleThreeSpreadTheRoundingOverGapsOneAndSeven) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Scale = 3;
    // The device rectangle is three times the 704-pixel layout width, so device pixels follow
    // layout pixels exactly at scale 3.
    setup.Device = TRect{30, 40, 30 + 704 * 3, 40 + 900};
    std::vector<std::u16string> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back(u"line " + std::u16string(1, u'A' + i));
    setup.Apply(engine, lines);
    RecordingCanvas canvas;
    engine.DrawText(canvas, haLeft, vaTop);
    ASSERT_EQ(canvas.Runs.size(), 12u);
    // 13 points at 3 × 96 = 288 per inch is 52 pixels.
    EXPECT_EQ(canvas.Runs[0].Font.Height, -52);
    const std::vector<int> tops = LineTops(canvas);
    ASSERT_EQ(tops.size(), 12u);
    EXPECT_EQ(tops[0], 40);
    for (int gap = 0; gap < 11; ++gap)
        EXPECT_EQ(tops[gap + 1] - tops[gap], (gap == 1 || gap == 7) ? 57 : 58) << "gap " << gap;
    // Eleven gaps plus one line advance make the layout height T = 694.
    EXPECT_EQ(tops[11] - tops[0] + 58, 694);
}

TEST(DrawTextTest, VerticalAlignmentUsesTheLayoutHeight) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Device = TRect{0, 100, 704, 200}; // 100 high
    setup.Apply(engine, {u"a", u"b"});
    // T = Round((2 * 6.25 * 2 + 108 * 2) / 6.25) = 39 (38.56).
    RecordingCanvas bottom;
    engine.DrawText(bottom, haLeft, vaBottom);
    // Bottom alignment puts the first line at 200 - 39 = 161.
    EXPECT_EQ(LineTops(bottom).front(), 100 + 100 - 39);
    // The text is applied again before the second drawing, so each drawing starts from the same
    // set-up.
    setup.Apply(engine, {u"a", u"b"});
    RecordingCanvas center;
    engine.DrawText(center, haLeft, vaCenter);
    EXPECT_EQ(LineTops(center).front(), 100 + 30); // Round(61 / 2) = 30, ties to even

    // Taller than the box: the text starts above it and is clipped to the box.
    std::vector<std::u16string> many(10, u"x");
    // Ten lines need about 193 pixels, nearly twice the 100-pixel box, so centring moves the first
    // line above the box top.
    setup.Apply(engine, many);
    RecordingCanvas tall;
    engine.DrawText(tall, haLeft, vaCenter);
    EXPECT_LT(LineTops(tall).front(), 100);
    for (const RecordedRun& run : tall.Runs) {
        // Every run carries ETO_CLIPPED together with the device rectangle as its clip, so no text
        // can be drawn outside the box.
        EXPECT_TRUE(run.Options & ETO_CLIPPED);
        ASSERT_TRUE(run.HasClip);
        EXPECT_EQ(run.Clip, setup.Device);
    }
}

TEST(DrawTextTest, HorizontalAlignments) {
    EngineSetup setup;
    setup.Device = setup.Layout = TRect{10, 0, 510, 300};
    struct Case {
        TfrxHAlign Align;
        TFontStyles Style;
        // 0 for the upright face and 1 for the italic face, as the two cases below check.
        int ExpectedEndFromRight; // right edge minus the end of the text
    };
    for (const Case& c : {Case{haRight, 0, 0}, Case{haRight, fsItalic, 1}}) {
        TfrxDrawText engine;
        setup.Font = test::MakeFont("Times New Roman", -17, c.Style);
        setup.Apply(engine, {u"right aligned"});
        RecordingCanvas canvas;
        engine.DrawText(canvas, c.Align, vaTop);
        ASSERT_EQ(canvas.Runs.size(), 1u);
        EXPECT_EQ(510 - canvas.Runs[0].End(), c.ExpectedEndFromRight);
        // The device width is forced to the layout width at this scale.
        const long g = test::NaturalWidth("Times New Roman", c.Style, u"right aligned", 108);
        // A run's drawn width is the natural width at an em of 108 layout units, divided by 6.25
        // and rounded to the nearest pixel.
        EXPECT_EQ(canvas.Runs[0].End() - canvas.Runs[0].X, std::lround(g / 6.25));
    }
    TfrxDrawText engine;
    setup.Font = test::MakeFont("Times New Roman", -17);
    setup.Apply(engine, {u"centred"});
    RecordingCanvas canvas;
    engine.DrawText(canvas, haCenter, vaTop);
    const int left = canvas.Runs[0].X - 10, right = 510 - canvas.Runs[0].End();
    // Rounding can leave the two side margins of centred text one pixel apart, but no more.
    EXPECT_LE(std::abs(left - right), 1);
}

// Runs of one line joined: text, end position and whether every run starts where the last ended.
struct DrawnLine {
    // Text of the runs in order, the first run's X, the last run's end, and every character's
    // advance.
    std::u16string Text;
    int Start = 0, End = 0;
    std::vector<int> Advances;
    bool Contiguous = true;
};

std::vector<DrawnLine> DrawnLines(const RecordingCanvas& canvas) {
    std::vector<DrawnLine> lines;
    int top = -1000000;
    for (const RecordedRun& run : canvas.Runs) {
        const int runTop = run.Y - (run.Font.Height == -52 ? 0 : 0);
        // Runs are grouped into lines by Y, so a run at a new Y starts a new DrawnLine whose start
        // and end are that run's X.
        if (lines.empty() || runTop != top) {
            lines.emplace_back();
            lines.back().Start = run.X;
            lines.back().End = run.X;
            top = runTop;
        }
        DrawnLine& line = lines.back();
        // A run that does not begin where the previous one ended marks the line as not contiguous.
        if (run.X != line.End) line.Contiguous = false;
        line.Text += run.Text;
        line.Advances.insert(line.Advances.end(), run.Advances.begin(), run.Advances.end());
        line.End = run.End();
    }
    return lines;
}

TEST(DrawTextTest, JustifiedLinesEndAtTheRightEdgeAndLastLinesAreNotStretched) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Scale = 3;
    // Layout 47 to 751 is the consent body's 704-pixel text rectangle. The device rectangle starts
    // at 47 × 3 = 141 and is 2112 pixels wide.
    setup.Layout = TRect{47, 0, 751, 300};
    setup.Device = TRect{141, 0, 141 + 704 * 3, 900};
    const std::u16string para =
        u"   Subsemnatul/(a) <i>Popescu Stefan</i>,  in calitate de girant la ALFA IFN, imi "
        u"exprim in mod expres acordul ca <i>ALFA IFN</i> sa prelucreze datele cu caracter "
        u"personal, puse la dispozitie prin adeverinta.";
    // A single 300-character word, with no spaces to stretch.
    const std::u16string noSpaces(300, u'x');
    setup.Apply(engine, {para, noSpaces});
    const std::vector<std::u16string> wrapped = engine.WrappedLines();
    const std::vector<int> flags = engine.LineFlags();
    ASSERT_GE(wrapped.size(), 4u);
    RecordingCanvas canvas;
    engine.DrawText(canvas, haBlock, vaTop);
    const std::vector<DrawnLine> drawn = DrawnLines(canvas);
    ASSERT_EQ(drawn.size(), wrapped.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].Text, wrapped[i]);
        EXPECT_TRUE(drawn[i].Contiguous) << "line " << i;
        EXPECT_EQ(drawn[i].Start, 141);
        const bool hasSpace = wrapped[i].find(u' ') != std::u16string::npos;
        // Only lines that are not a paragraph's last line and hold a space are stretched out to
        // the right device edge. Last lines, and pieces of the long word, stop short of it.
        if (!(flags[i] & frxLastLine) && hasSpace) {
            EXPECT_EQ(drawn[i].End, setup.Device.Right) << "line " << i;
        } else {
            EXPECT_LT(drawn[i].End, setup.Device.Right) << "line " << i;
        }
    }
    // The three leading spaces of the paragraph stretch like the others.
    const int natural = engine.MeasuringCanvas().Font().Height; // unused guard
    (void)natural;
    std::map<int, int> spaceWidths;
    for (size_t c = 0; c < drawn[0].Text.size(); ++c)
        if (drawn[0].Text[c] == u' ') ++spaceWidths[drawn[0].Advances[c]];
    // The unstretched advance of a space at the 52-pixel em of scale 3.
    const int plainSpace = FontResolver::Instance().Face("Times New Roman", 0).Advance(u' ', 52);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_GT(drawn[0].Advances[c], plainSpace);
    // Stretched spaces differ by at most one step from each other.
    EXPECT_LE(spaceWidths.rbegin()->first - spaceWidths.begin()->first, 1);
}

TEST(DrawTextTest, RunsFollowStylesAndLowerSubscripts) {
    TfrxDrawText engine;
    EngineSetup setup;
    // 16 pixels × 72 / 96 = 12 points.
    setup.Font = test::MakeFont("Arial", -16); // 12 points
    setup.Apply(engine, {u"a<b>b</b><i>c</i>H<sub>2</sub>O"});
    RecordingCanvas canvas;
    engine.DrawText(canvas, haLeft, vaTop);
    ASSERT_EQ(canvas.Runs.size(), 6u);
    const std::u16string texts[] = {u"a", u"b", u"c", u"H", u"2", u"O"};
    // Only "b" and "c" carry a style. The subscript differs from the other runs in size and
    // height, not in style.
    const TFontStyles styles[] = {0, fsBold, fsItalic, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(canvas.Runs[i].Text, texts[i]);
        EXPECT_EQ(canvas.Runs[i].Font.Style, styles[i]);
        if (i > 0) {
            // Each run starts exactly where the previous run ended, so style changes leave no gap
            // and no overlap.
            EXPECT_EQ(canvas.Runs[i].X, canvas.Runs[i - 1].End());
        }
    }
    // 8 × 96 / 72 = 10.67, which rounds to 11.
    EXPECT_EQ(canvas.Runs[4].Font.Height, -11);        // 8 points at 96 per inch
    EXPECT_EQ(canvas.Runs[4].Y - canvas.Runs[3].Y, 8); // Lowered × PointSize × scale
    // "O" returns to the baseline of "H".
    EXPECT_EQ(canvas.Runs[5].Y, canvas.Runs[3].Y);
    EXPECT_EQ(canvas.Runs[5].Font.Height, -16);
}

TEST(DrawTextTest, FontColourTagsColourTheRuns) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Apply(engine, {u"k<font color=\"#FF0000\">r</font>k"});
    RecordingCanvas canvas;
    engine.DrawText(canvas, haLeft, vaTop);
    ASSERT_EQ(canvas.Runs.size(), 3u);
    EXPECT_EQ(canvas.Runs[0].Font.Color, clBlack);
    EXPECT_EQ(canvas.Runs[1].Font.Color, clRed);
    // Text after the closing tag goes back to the memo's black.
    EXPECT_EQ(canvas.Runs[2].Font.Color, clBlack);
}

TEST(DrawTextTest, NothingIsDrawnWithoutLines) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Apply(engine, {});
    RecordingCanvas canvas;
    engine.DrawText(canvas, haBlock, vaTop);
    // Empty input draws nothing, even with justification and top alignment.
    EXPECT_TRUE(canvas.Runs.empty());
}

TEST(DrawTextTest, EastEuropeCharsetTextGoesThroughCodePage1250) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Font = test::MakeFont("Times New Roman", -20, fsBold, EASTEUROPE_CHARSET);
    // With tags off there is one style, so the whole line is drawn as a single run.
    setup.Tags = false;
    setup.Apply(engine, {u"Ăă Șș €→"});
    RecordingCanvas canvas;
    engine.DrawText(canvas, haCenter, vaCenter);
    ASSERT_EQ(canvas.Runs.size(), 1u);
    // Code page 1250 has Ă, ă and €, but neither the comma-below Ș nor the arrow.
    EXPECT_EQ(canvas.Runs[0].Text, u"Ăă ?? €?");
}

TEST(DrawTextTest, CalcWidthIsTheWidestLineInPixels) {
    TfrxDrawText engine;
    EngineSetup setup;
    // The 10000-pixel layout is wide enough that the longer line does not wrap.
    setup.Layout = TRect{0, 0, 10000, 10000};
    setup.Apply(engine, {u"short", u"a <i>longer</i> line"});
    const long expected = test::NaturalWidth("Times New Roman", 0, u"a ", 108) +
                          test::NaturalWidth("Times New Roman", fsItalic, u"longer", 108) +
                          test::NaturalWidth("Times New Roman", 0, u" line", 108);
    // The width is the natural widths of the three style pieces added in layout units, then
    // divided by 6.25 to give pixels.
    EXPECT_DOUBLE_EQ(engine.CalcWidth(), expected / 6.25);
}

TEST(DrawTextTest, RotatedTextTurnsTheFontAndUsesTheBoxHeightAsLineWidth) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Rotation = 90;
    setup.Layout = setup.Device = TRect{0, 0, 40, 400};
    setup.Apply(engine, {u"up the page"});
    ASSERT_EQ(engine.WrappedLines().size(), 1u); // 400 pixels of line, not 40
    RecordingCanvas canvas;
    engine.DrawText(canvas, haLeft, vaTop);
    ASSERT_EQ(canvas.Runs.size(), 1u);
    // Orientation is in tenths of a degree, so 900 means 90 degrees.
    EXPECT_EQ(canvas.Runs[0].Font.Orientation, 900);
    // The baseline runs upwards from the bottom-left corner.
    EXPECT_EQ(canvas.Runs[0].X, 0);
    EXPECT_EQ(canvas.Runs[0].Y, 400);
}

} // namespace
} // namespace cf
