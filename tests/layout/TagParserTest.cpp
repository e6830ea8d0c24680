// The tag parser: which tags are recognised, what they switch, and the records they leave.
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "report/TfrxHTMLTagsList.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// One character per record: the style bits as a hex digit.
std::string Styles(const TfrxHTMLTags& tags) {
    std::string out;
    for (int i = 0; i < tags.Count(); ++i)
        out += "0123456789ABCDEF"[tags[i].FontStyle & 15];
    return out;
}

// '=' for a record that is SameAsPrevious, '*' for one that starts a new run.
std::string Runs(const TfrxHTMLTags& tags) {
    std::string out;
    for (int i = 0; i < tags.Count(); ++i)
        out += tags[i].SameAsPrevious ? '=' : '*';
    return out;
}

struct TagCase {
    const char* Line;
    const char* Text;   // what stays of the line
    const char* Styles; // style digit per remaining character
    const char* Runs;   // run starts
};

class TagParseTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagParseTest, LineAfterParsing) {
    const TagCase& c = GetParam();
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 13, 0);
    std::u16string line = Utf8ToWide(c.Line);
    list.NewLine();
    list.ExpandHTMLTags(line);
    EXPECT_EQ(WideToUtf8(line), c.Text);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItems(0).Count(), static_cast<int>(line.size()));
    EXPECT_EQ(Styles(list.GetItems(0)), c.Styles);
    EXPECT_EQ(Runs(list.GetItems(0)), c.Runs);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagParseTest,
    ::testing::Values(
        TagCase{"a<b>b</b>c", "abc", "010", "=**"}, TagCase{"<B>x</B>y", "xy", "10", "**"},
        TagCase{"<i>x</I>", "x", "2", "*"}, TagCase{"<u>x</u>", "x", "4", "*"},
        TagCase{"<i><u>x</u></i>y", "xy", "60", "**"},
        TagCase{"<strike>x</strike>y", "xy", "80", "**"},
        TagCase{"<STRIKE>x</Strike>", "x", "8", "*"},
        // A closing tag without its opening tag switches off what is off already.
        TagCase{"</i>x", "x", "0", "="},
        // Texts that look like tags but are none keep all their characters.
        TagCase{"a < b", "a < b", "00000", "====="}, TagCase{"<br>x", "<br>x", "00000", "====="},
        TagCase{"<p>x", "<p>x", "0000", "===="}, TagCase{"<abc>x", "<abc>x", "000000", "======"},
        TagCase{"<x>", "<x>", "000", "==="}, TagCase{"x<", "x<", "00", "=="},
        TagCase{"<", "<", "0", "="}, TagCase{"<nowra", "<nowra", "000000", "======"},
        TagCase{"</x>y", "</x>y", "00000", "====="}, TagCase{"</p>y", "</p>y", "00000", "====="},
        TagCase{"<font>x", "<font>x", "0000000", "======="},
        // A line of nothing but tags becomes one space with one record.
        TagCase{"<i></i>", " ", "0", "="}, TagCase{"<i>", " ", "2", "*"},
        // The keyword must not occur earlier in the line as text.
        TagCase{"SUB> a<sub>b", "SUB> a<sub>b", "000000000000", "============"},
        TagCase{"i <nowrap>a</nowrap>", "i a", "000", "==*"}));

TEST(TagParserTest, SubscriptAndSuperscriptReduceTheSize) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 13, 0);
    std::u16string line = u"H<sub>2</sub>O x<sup>2</sup>";
    list.NewLine();
    list.ExpandHTMLTags(line);
    ASSERT_EQ(line, u"H2O x2");
    const TfrxHTMLTags& t = list.GetItems(0);
    EXPECT_EQ(t[0].PointSize, 13);
    EXPECT_FALSE(t[0].Reduced);
    EXPECT_EQ(t[1].PointSize, 9); // Round(13 / 1.5)
    EXPECT_EQ(t[1].Lowered, 1);
    EXPECT_TRUE(t[1].Reduced);
    EXPECT_FALSE(t[1].SameAsPrevious);
    EXPECT_EQ(t[2].PointSize, 13);
    EXPECT_EQ(t[2].Lowered, 0);
    EXPECT_FALSE(t[2].Reduced);
    EXPECT_EQ(t[5].PointSize, 9);
    EXPECT_EQ(t[5].Lowered, 0);
    EXPECT_TRUE(t[5].Reduced);
}

TEST(TagParserTest, NoBreakBetweenNowrapTags) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    std::u16string line = u"a <nowrap>b c</nowrap> d";
    list.NewLine();
    list.ExpandHTMLTags(line);
    ASSERT_EQ(line, u"a b c d");
    std::string flags;
    for (int i = 0; i < list.GetItems(0).Count(); ++i)
        flags += list.GetItems(0)[i].NoBreak ? 'n' : '.';
    EXPECT_EQ(flags, "..nnn..");
}

struct ColorCase {
    const char* Line;
    const char* Text;
    TColor FirstColor;
};

class FontColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(FontColorTest, ColourOfTheFirstCharacter) {
    const ColorCase& c = GetParam();
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    std::u16string line = Utf8ToWide(c.Line);
    list.NewLine();
    list.ExpandHTMLTags(line);
    EXPECT_EQ(WideToUtf8(line), c.Text);
    EXPECT_EQ(list.GetItems(0)[0].TextColor, c.FirstColor);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, FontColorTest,
    ::testing::Values(ColorCase{"<font color=\"#FF0000\">r</font>g", "rg", clRed},
                      ColorCase{"<font color=\"#0000FF\">b", "b", clBlue},
                      ColorCase{"<font color=\"#123456\">x", "x", 0x563412},
                      ColorCase{"<font color=red>r", "r", clRed},
                      ColorCase{"<font color=  Navy>r", "r", clNavy},
                      ColorCase{"<FONT COLOR=Lime>r", "r", clLime},
                      // The value runs to the end of the line when there is no '>'.
                      ColorCase{"<font color=red", " ", clRed},
                      // Without the quotes the '#' form names no colour: the tag is text.
                      ColorCase{"<font color=#FF0000>r", "<font color=#FF0000>r", clBlack},
                      ColorCase{"<font color=nosuch>r", "<font color=nosuch>r", clBlack},
                      ColorCase{"<font color=>r", "<font color=>r", clBlack},
                      ColorCase{"<font color=\"red\">r", "<font color=\"red\">r", clBlack}));

TEST(TagParserTest, ClosingFontTagRestoresTheDefaultColour) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clGreen, 10, 0);
    std::u16string line = u"<font color=red>r</font>g";
    list.NewLine();
    list.ExpandHTMLTags(line);
    EXPECT_EQ(list.GetItems(0)[1].TextColor, clGreen);
}

TEST(TagParserTest, NonHexadecimalColourFailsLikeTheIntegerConversion) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    std::u16string line = u"<font color=\"#GG0000\">x";
    list.NewLine();
    try {
        list.ExpandHTMLTags(line);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'$GG0000' is not a valid integer value");
    }
}

TEST(TagParserTest, TagsAreTextWhenRecognitionIsOff) {
    TfrxHTMLTagsList list;
    list.AllowTags = false;
    list.SetDefaults(clBlack, 10, fsBold);
    std::u16string line = u"<i>x</i>";
    list.NewLine();
    list.ExpandHTMLTags(line);
    EXPECT_EQ(line, u"<i>x</i>");
    EXPECT_EQ(Runs(list.GetItems(0)), "========");
    EXPECT_EQ(Styles(list.GetItems(0)), "11111111");
}

TEST(TagParserTest, SourceIndexCountsTagsAndLineBreaks) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    std::u16string first = u"ab<i>c";
    list.NewLine();
    list.ExpandHTMLTags(first);
    list.SkipSourceChars(2);
    std::u16string second = u"</i>d";
    list.NewLine();
    list.ExpandHTMLTags(second);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0)[0].SourceIndex, 1);
    EXPECT_EQ(list.GetItems(0)[1].SourceIndex, 2);
    EXPECT_EQ(list.GetItems(0)[2].SourceIndex, 6);
    // "ab<i>c" is 6 characters, CR LF makes 8; "</i>" 4 more.
    EXPECT_EQ(list.GetItems(1)[0].SourceIndex, 13);
    // The first record of a line compares with the last record of the line before.
    EXPECT_FALSE(list.GetItems(1)[0].SameAsPrevious);
}

TEST(TagParserTest, DeleteTagsLeavesStateAndLinesAlone) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    EXPECT_EQ(list.DeleteTags(u"x <i>y</i> <br> z"), u"x y <br> z");
    EXPECT_EQ(list.DeleteTags(u"<b></b>"), u"");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Position(), 1);
    std::u16string line = u"q";
    list.NewLine();
    list.ExpandHTMLTags(line);
    EXPECT_EQ(list.GetItems(0)[0].FontStyle, 0);
    EXPECT_TRUE(list.GetItems(0)[0].SameAsPrevious);
}

TEST(TagParserTest, WrapMovesTheTailAndCarriesAStyleChangeOnTheDroppedSpace) {
    TfrxHTMLTagsList list;
    list.AllowTags = true;
    list.SetDefaults(clBlack, 10, 0);
    std::u16string line = u"aa<i> bb"; // the space is the first italic character
    list.NewLine();
    list.ExpandHTMLTags(line);
    ASSERT_EQ(line, u"aa bb");
    list.Wrap(3, true); // "aa" + dropped space | "bb"
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0).Count(), 3);
    const TfrxHTMLTag& moved = list.GetItems(1)[0];
    EXPECT_FALSE(moved.SameAsPrevious);
    EXPECT_EQ(moved.FontStyle, fsItalic);
    EXPECT_EQ(moved.SourceIndex, list.GetItems(0)[2].SourceIndex);

    list.Wrap(2, false); // nothing to move from "bb" when keeping both
    EXPECT_EQ(list.Count(), 2);
    list.Wrap(1, false);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItems(2)[0].SourceIndex, 8); // its own index: no space was dropped
}

} // namespace
} // namespace cf
