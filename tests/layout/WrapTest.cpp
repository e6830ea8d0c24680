// Wrapping at the edges: exact limits, the dropped space, long words, tags-only and empty lines.
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace cf {
namespace {

using test::EngineSetup;
using test::JoinLines;

constexpr int kEm = 108; // 13 points at 600 per inch

long Width(std::u16string_view text, TFontStyles style = 0) {
    return test::NaturalWidth("Times New Roman", style, text, kEm);
}

// A layout whose first-line limit is exactly `limit` layout units (the paragraph gap takes up
// the fraction) and whose full limit is `fullPixels` pixels.
EngineSetup WithFirstLimit(long limit, int fullPixels) {
    EngineSetup setup;
    setup.Layout = setup.Device = TRect{0, 0, fullPixels, 300};
    setup.ParagraphGap = fullPixels - limit / 6.25;
    return setup;
}

std::string Flags(const TfrxDrawText& engine) {
    std::string out;
    for (int f : engine.LineFlags())
        out += char('0' + f);
    return out;
}

struct WrapCase {
    const char* Name;
    const char16_t* Text;
    // First-line limit: the width of this prefix of the text, plus `extra` units.
    const char16_t* LimitPrefix;
    int Extra;
    const char* Lines;
};

class WrapEdgeTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapEdgeTest, Lines) {
    const WrapCase& c = GetParam();
    const long limit = Width(c.LimitPrefix) + c.Extra;
    // The full limit equals the first one (to within a unit) so every line meets the same test.
    const int pixels = static_cast<int>(std::ceil(limit / 6.25));
    EngineSetup setup = WithFirstLimit(limit, pixels);
    TfrxDrawText engine;
    setup.Apply(engine, {c.Text});
    EXPECT_EQ(JoinLines(engine), c.Lines) << c.Name;
    // One attribute list per wrapped line; every character keeps its one record (a line broken
    // at a space keeps the record of the dropped space).
    ASSERT_EQ(engine.TagsList().Count(), static_cast<int>(engine.WrappedLines().size()));
    int records = 0;
    for (int i = 0; i < engine.TagsList().Count(); ++i) {
        const int count = engine.TagsList().GetItems(i).Count();
        const int length = static_cast<int>(engine.WrappedLines()[i].size());
        EXPECT_TRUE(count == length || count == length + 1) << "line " << i;
        records += count;
    }
    EXPECT_EQ(records, static_cast<int>(std::u16string_view(c.Text).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WrapEdgeTest,
    ::testing::Values(
        // A paragraph exactly as wide as the first-line limit stays on one line...
        WrapCase{"exact", u"abc def", u"abc def", 0, "abc def"},
        // ... one unit narrower a limit, it breaks, dropping the space.
        WrapCase{"one unit over", u"abc def", u"abc def", -1, "abc|def"},
        // Broken at the second of two spaces: the first word keeps one trailing space.
        WrapCase{"two spaces", u"abc  def", u"abc  ", 0, "abc |def"},
        // A word wider than the line breaks at the character that overflows.
        WrapCase{"long word", u"WWWWWWWW", u"WWW", 0, "WWW|WWW|WW"},
        // A single character wider than the line is a line by itself.
        WrapCase{"too-wide character", u"WW", u"W", -1, "W|W"},
        // Spaces open the continuation line and count as text.
        WrapCase{"space at break", u"ab cd  ef", u"ab cd", 0, "ab cd| ef"},
        // U+00A0 stretches but never breaks.
        WrapCase{"no-break space", u"aa\u00A0bb cc", u"aa\u00A0b", 0, "aa\u00A0b|b cc"},
        // The break space at the very end of the line leaves no empty line behind.
        WrapCase{"trailing space", u"abc def ", u"abc def", 0, "abc def"}));

TEST(WrapTest, EmptyLineTagsOnlyLineAndNoLines) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Apply(engine, {u"", u"<i></i>", u"x"});
    EXPECT_EQ(JoinLines(engine), " | |x");
    EXPECT_EQ(Flags(engine), "333");
    EXPECT_NEAR(engine.CalcHeight(), 3 * engine.LineHeight(), 1e-9);

    setup.Apply(engine, {});
    EXPECT_TRUE(engine.WrappedLines().empty());
    EXPECT_EQ(engine.CalcHeight(), 0);
}

TEST(WrapTest, WordWrapOffAndOneCharacterLinesStayWhole) {
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Layout = TRect{0, 0, 10, 100};
    setup.WordWrap = false;
    setup.Apply(engine, {u"a long line that is far wider than ten pixels", u"W"});
    EXPECT_EQ(JoinLines(engine), "a long line that is far wider than ten pixels|W");
    setup.WordWrap = true;
    setup.Layout = TRect{0, 0, 1, 100};
    setup.Apply(engine, {u"W"});
    EXPECT_EQ(JoinLines(engine), "W");
}

TEST(WrapTest, ParagraphFlagsAndParaBreaks) {
    TfrxDrawText engine;
    EngineSetup setup = WithFirstLimit(Width(u"one two"), 2 * int(Width(u"one two") / 6.25));
    setup.Apply(engine, {u"one two three four", u"five"});
    ASSERT_EQ(JoinLines(engine), "one two|three four|five");
    EXPECT_EQ(Flags(engine), "123");
    engine.SetParaBreaks(true, true);
    EXPECT_EQ(Flags(engine), "021");
    EXPECT_EQ(engine.GetWrappedText(), u"one two\r\nthree four\r\nfive\r\n");
}

TEST(WrapTest, FirstLineLimitLeavesRoomForTheParagraphGap) {
    TfrxDrawText engine;
    EngineSetup setup;
    const int pixels = 1 + int(Width(u"aaa bbb") / 6.25);
    setup.Layout = TRect{0, 0, pixels, 100};
    setup.Apply(engine, {u"aaa bbb aaa bbb"});
    EXPECT_EQ(JoinLines(engine), "aaa bbb|aaa bbb");
    setup.ParagraphGap = 10; // the first line is ten pixels shorter
    setup.Apply(engine, {u"aaa bbb aaa bbb"});
    EXPECT_EQ(JoinLines(engine), "aaa|bbb aaa|bbb");
}

TEST(WrapTest, NoWrapKeepsItsSpacesFromBreaking) {
    TfrxDrawText engine;
    const long limit = Width(u"aaa bb");
    EngineSetup setup = WithFirstLimit(limit, int(std::ceil(limit / 6.25)));
    setup.Apply(engine, {u"aaa bbb ccc"});
    EXPECT_EQ(JoinLines(engine).substr(0, 4), "aaa|");
    setup.Apply(engine, {u"<nowrap>aaa bbb</nowrap> ccc"});
    // No break at the protected space: the line is cut inside the word instead.
    EXPECT_EQ(JoinLines(engine).substr(0, 7), "aaa bb|");
}

TEST(WrapTest, StyleChangeOnTheDroppedSpaceStartsTheNextLine) {
    TfrxDrawText engine;
    const long limit = Width(u"aaa");
    EngineSetup setup = WithFirstLimit(limit, 2 * int(std::ceil(limit / 6.25)));
    setup.Apply(engine, {u"aaa<i> bbb</i>"});
    ASSERT_EQ(JoinLines(engine), "aaa|bbb");
    const TfrxHTMLTag& first = engine.TagsList().GetItems(1)[0];
    EXPECT_EQ(first.FontStyle, fsItalic);
    EXPECT_FALSE(first.SameAsPrevious);
}

TEST(WrapTest, ItalicWordsAreMeasuredInItalic) {
    // "ffff" is wider in the upright face than in italic at this size, or the other way round;
    // the break must follow the face the characters are drawn in.
    const std::u16string word = u"mmmmmmmmmm";
    const long upright = Width(word), italic = Width(word, fsItalic);
    ASSERT_NE(upright, italic);
    const long limit = std::min(upright, italic);
    TfrxDrawText engine;
    EngineSetup setup = WithFirstLimit(limit, int(std::ceil(limit / 6.25)));
    setup.Apply(engine, {u"<i>" + word + u"</i>"});
    EXPECT_EQ(engine.WrappedLines().size(), italic <= limit ? 1u : 2u);
    setup.Apply(engine, {word});
    EXPECT_EQ(engine.WrappedLines().size(), upright <= limit ? 1u : 2u);
}

TEST(WrapTest, LinesLongerThanTheOldWidthArraysWrapWholly) {
    std::u16string text;
    while (text.size() < 70000)
        text += u"ab cd ";
    text.pop_back();
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Apply(engine, {text});
    ASSERT_GT(engine.WrappedLines().size(), 100u);
    // Every break dropped exactly one space, so the lines put back together give the text.
    std::u16string joined;
    for (const auto& line : engine.WrappedLines())
        joined += line + u" ";
    EXPECT_EQ(joined, text + u" ");
    // Past the point where the partial extents saturate the lines are still full lines.
    const std::u16string& late = engine.WrappedLines()[engine.WrappedLines().size() - 2];
    EXPECT_NEAR(double(late.size()), double(engine.WrappedLines()[1].size()), 3.0);
}

TEST(WrapTest, CyrillicWordBreakHyphenatesAtASyllable) {
    TfrxDrawText engine;
    const std::u16string text = u"мама программирование";
    const long limit = Width(u"мама программи");
    EngineSetup setup = WithFirstLimit(limit, 2 * int(std::ceil(limit / 6.25)));
    setup.WordBreak = true;
    setup.Apply(engine, {text});
    ASSERT_EQ(engine.WrappedLines().size(), 2u) << JoinLines(engine);
    const std::u16string& first = engine.WrappedLines()[0];
    ASSERT_EQ(first.back(), u'-');
    EXPECT_EQ(first.substr(0, 5), u"мама ");
    // The part moved up is a leading part of the word, and the rest carries on below.
    const std::u16string part = first.substr(5, first.size() - 6);
    EXPECT_GE(part.size(), 2u);
    EXPECT_EQ(part + engine.WrappedLines()[1], u"программирование");
    EXPECT_EQ(engine.TagsList().GetItems(0).Count(), static_cast<int>(first.size()));

    setup.WordBreak = false;
    setup.Apply(engine, {text});
    EXPECT_EQ(JoinLines(engine), "мама|программирование");
}

// The width arrays follow the longest source line, so a paragraph longer than 32768 characters
// wraps and draws like any other instead of running past a fixed buffer.
TEST(WrapTest, ParagraphLongerThanTheOldWidthArrayWrapsAndDraws) {
    std::u16string paragraph;
    while (paragraph.size() < 40000)
        paragraph += u"cuvant <i>italic</i> ";
    TfrxDrawText engine;
    EngineSetup setup;
    setup.Apply(engine, {paragraph, u"end"});
    ASSERT_GT(engine.WrappedLines().size(), 100u);
    EXPECT_EQ(engine.WrappedLines().back(), u"end");
    // Every letter lands on some line, once.
    size_t letters = 0;
    for (const std::u16string& line : engine.WrappedLines())
        letters += std::count(line.begin(), line.end(), u'v');
    EXPECT_EQ(letters, static_cast<size_t>(std::count(paragraph.begin(), paragraph.end(), u'v')));

    test::RecordingCanvas canvas;
    setup.Layout.Bottom = setup.Device.Bottom = 100000;
    setup.Apply(engine, {paragraph});
    engine.DrawText(canvas, haBlock, vaTop);
    EXPECT_FALSE(canvas.Runs.empty());
}

} // namespace
} // namespace cf
