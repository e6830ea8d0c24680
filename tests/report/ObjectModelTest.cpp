// Defaults, paper sizes, fonts, tree and variables of the report object model.
#include "report/TfrxBand.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxReport.h"
#include "report/frxPaperSizes.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Checks the report object model without rendering: defaults of new pages and memos, paper codes
// and their size table, and enumeration ordinals. It also covers font size from height,
// parent-font inheritance, absolute positions through the parent chain, re-parenting, memo line
// splitting, frame setters, and the variable list with its categories. Most tests build their
// objects as children created through CreateChild and check only the public state those objects
// expose.
TEST(ObjectModel, NewReportPageIsA4PortraitWithoutMargins) {
    TfrxReportPage page;
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 297);
    EXPECT_EQ(page.Width(), 794);
    EXPECT_EQ(page.Height(), 1123);
    EXPECT_EQ(page.LeftMargin + page.RightMargin + page.TopMargin + page.BottomMargin, 0);
    EXPECT_TRUE(page.PrintIfEmpty);
    EXPECT_EQ(page.PageCount, 1);
}

TEST(ObjectModel, PaperCodesSetTheSizeAndLandscapeSwapsIt) {
    TfrxReportPage page;
    // Orientation is set before the paper code, yet code 9 still comes out as 297 by 210, so
    // landscape applies to whichever size is chosen later.
    page.SetOrientation(poLandscape);
    page.SetPaperSize(9);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 210);
    EXPECT_EQ(page.Width(), 1123);

    TfrxReportPage letter;
    letter.SetPaperSize(1);
    EXPECT_DOUBLE_EQ(letter.PaperWidth(), 215.9);
    EXPECT_DOUBLE_EQ(letter.PaperHeight(), 279.4);
    letter.SetPaperSize(48); // not a Windows code: the size stays
    EXPECT_DOUBLE_EQ(letter.PaperWidth(), 215.9);
    // 256 is kept as the page's code without changing the stored width or height.
    letter.SetPaperSize(256);
    EXPECT_EQ(letter.PaperSize(), 256);
    EXPECT_DOUBLE_EQ(letter.PaperHeight(), 279.4);
}

TEST(ObjectModel, PaperTableHoldsTheWindowsCodes) {
    EXPECT_EQ(frxPaperSizeCount(), 66);
    // Codes 1 to 68 are all present except 48 and 49, which is where the count of 66 comes from.
    for (int code = 1; code <= 68; ++code)
        EXPECT_EQ(frxPaperSize(code).has_value(), code != 48 && code != 49) << code;
    EXPECT_FALSE(frxPaperSize(0));
    EXPECT_FALSE(frxPaperSize(69));
    EXPECT_EQ(frxPaperSize(8)->Width, 2970);
    EXPECT_EQ(frxPaperSize(8)->Height, 4200);
}

TEST(ObjectModel, NewMemoHasTheLayoutDefaults) {
    TfrxMemoView memo;
    EXPECT_EQ(memo.GapX, 2);
    EXPECT_EQ(memo.GapY, 1);
    EXPECT_EQ(memo.LineSpacing, 2);
    EXPECT_EQ(memo.ExpressionDelimiters, "[,]");
    EXPECT_EQ(memo.Color, clTransparent);
    EXPECT_TRUE(memo.Frame.Typ.Empty());
    EXPECT_EQ(memo.HAlign, haLeft);
    EXPECT_EQ(memo.VAlign, vaTop);
    EXPECT_EQ(memo.StretchMode, smDontStretch);
    EXPECT_EQ(memo.ShiftMode, smAlways);
    EXPECT_EQ(memo.BaseName(), "Memo");
    EXPECT_FALSE(memo.ComponentStyle.Contains(csDefaultDiff));
    EXPECT_TRUE(memo.ComponentStyle.Contains(csPreviewVisible));
    EXPECT_EQ(memo.Font().Name(), "Arial");
    EXPECT_EQ(memo.Font().Size(), 10);
    EXPECT_EQ(memo.Highlight.Font.Color(), clRed);
}

TEST(ObjectModel, EnumerationOrdinalsFollowTheirOrder) {
    // Each check pins an enumerator's ordinal, so adding or reordering enumerators ahead of it
    // makes these fail.
    EXPECT_EQ(haBlock, 3);
    EXPECT_EQ(vaCenter, 2);
    EXPECT_EQ(smMaxHeight, 2);
    EXPECT_EQ(smWhenOverlapped, 2);
    EXPECT_EQ(baClient, 6);
    EXPECT_EQ(fsSquare, 7);
    EXPECT_EQ(pbExportQuick, 11);
    EXPECT_EQ(pbNoEmail, 14);
    EXPECT_EQ(simReThrow, 2);
}

TEST(ObjectModel, FontSizeIsTheHeightInWholePoints) {
    TFont font;
    // Each pair is a negative font height and the whole point size expected from it.
    for (auto [height, points] : {std::pair{-20, 15}, {-17, 13}, {-16, 12}, {-13, 10}}) {
        font.SetHeight(height);
        EXPECT_EQ(font.Size(), points) << height;
    }
}

TEST(ObjectModel, ParentFontFollowsTheParentUntilTheObjectsOwnFontChanges) {
    TfrxReportPage page;
    auto* band = page.CreateChild<TfrxNullBand>();
    auto* inherits = band->CreateChild<TfrxMemoView>();
    auto* own = band->CreateChild<TfrxMemoView>();
    own->Font().SetName("Times New Roman");
    // Changing the font's name by itself clears ParentFont on that memo.
    EXPECT_FALSE(own->ParentFont());

    // The change on the band reaches the memo that still inherits and leaves the memo with its own
    // font alone.
    band->Font().SetName("Courier New");
    EXPECT_EQ(inherits->Font().Name(), "Courier New");
    EXPECT_TRUE(inherits->ParentFont());
    EXPECT_EQ(own->Font().Name(), "Times New Roman");

    // Turning ParentFont back on replaces the memo's own font with the band's current one.
    own->SetParentFont(true);
    EXPECT_EQ(own->Font().Name(), "Courier New");
}

TEST(ObjectModel, AbsolutePositionsAddTheParentsUpToThePage) {
    TfrxReport report;
    report.SetLeft(72); // design-time position of the report: not part of positions
    auto* page = report.CreateChild<TfrxReportPage>();
    page->SetLeft(37.8);
    auto* band = page->CreateChild<TfrxNullBand>();
    band->SetTop(10);
    auto* memo = band->CreateChild<TfrxMemoView>();
    memo->SetBounds(5, 7, 100, 20);
    // 42.8 is the page's 37.8 plus the memo's 5, with the band at left 0. 17 is the band's 10 plus
    // the memo's 7.
    EXPECT_DOUBLE_EQ(memo->AbsLeft(), 42.8);
    EXPECT_DOUBLE_EQ(memo->AbsTop(), 17);
    EXPECT_EQ(memo->Page(), page);
    EXPECT_EQ(memo->Report(), &report);
    // The report itself is not in the list, which holds the page, the band and the memo in that
    // order.
    EXPECT_EQ(report.AllObjects(), (std::vector<TfrxComponent*>{page, band, memo}));
}

TEST(ObjectModel, SetParentMovesTheObjectToTheEndOfTheNewParent) {
    TfrxReportPage page;
    auto* a = page.CreateChild<TfrxNullBand>();
    auto* b = page.CreateChild<TfrxNullBand>();
    auto* memo = a->CreateChild<TfrxMemoView>();
    b->CreateChild<TfrxMemoView>();
    memo->SetParent(b);
    EXPECT_TRUE(a->Objects().empty());
    ASSERT_EQ(b->Objects().size(), 2u);
    // b already held one memo, so the moved one lands at index 1.
    EXPECT_EQ(b->Objects()[1], memo);
    EXPECT_EQ(memo->Parent(), b);
}

TEST(ObjectModel, MemoTextJoinsWithCrLfAndSplitsAtEveryLineBreak) {
    TfrxMemoView memo;
    memo.Memo = {u"A", u"B"};
    // Every line, the last included, ends in CR LF.
    EXPECT_EQ(memo.Text(), u"A\r\nB\r\n");
    memo.SetText(u"one\r\ntwo\rthree\nfour\u2028five");
    EXPECT_EQ(memo.Memo, (std::vector<std::u16string>{u"one", u"two", u"three", u"four", u"five"}));
    memo.SetText(u"x\r\n\r\n");
    // A trailing line break ends the last line without adding an empty one, while the empty line
    // between two breaks is kept.
    EXPECT_EQ(memo.Memo, (std::vector<std::u16string>{u"x", u""}));
}

TEST(ObjectModel, FrameSettersSetAllFourSides) {
    TfrxFrame frame;
    frame.SetColor(clRed);
    frame.SetStyle(fsDot);
    frame.SetWidth(2.5);
    for (const TfrxFrameLine* line : {&frame.LeftLine, &frame.TopLine, &frame.RightLine, &frame.BottomLine}) {
        EXPECT_EQ(line->Color, clRed);
        EXPECT_EQ(line->Style, fsDot);
        EXPECT_EQ(line->Width, 2.5);
    }
}

TEST(Variables, LookupIgnoresCaseAndCategoriesGroupVariables) {
    TfrxVariables vars;
    vars.Set("PARAM1", Variant("\"x\""));
    EXPECT_EQ(vars.IndexOf("param1"), 0);
    EXPECT_EQ(vars.IndexOf("param2"), -1);
    EXPECT_TRUE(vars.Get("missing").IsNull());
    // Setting a name that differs only in case replaces the existing value instead of adding a
    // second entry, so Count stays 1.
    vars.Set("param1", Variant(5));
    EXPECT_EQ(vars.Count(), 1);
    EXPECT_EQ(vars.Get("Param1").AsInt(), 5);

    vars.AddVariable("Fund", "name", Variant("\"A\""));
    vars.AddVariable("Other", "x", Variant(1));
    vars.AddVariable("Fund", "code", Variant(2));
    // The first use of a category adds a header entry named with a leading space, and later
    // variables of that category go under it. The items are param1, " Fund", name, code, " Other",
    // x.
    ASSERT_EQ(vars.Count(), 6);
    EXPECT_EQ(vars.Items(1).Name, " Fund");
    EXPECT_EQ(vars.Items(3).Name, "code");
    // Deleting a category removes its header and its two variables, leaving param1, " Other" and
    // x.
    vars.DeleteCategory("Fund");
    EXPECT_EQ(vars.Count(), 3);
    EXPECT_EQ(vars.Items(1).Name, " Other");
    vars.DeleteVariable("x");
    EXPECT_EQ(vars.Count(), 2);
    vars.Clear();
    EXPECT_EQ(vars.Count(), 0);
}

TEST(Variables, RomanianLettersCompareWithoutCase) {
    EXPECT_TRUE(SameTextIgnoringCase("\xC8\x98tefan", "\xC8\x99TEFAN")); // Ș / ș in UTF-8
    EXPECT_FALSE(SameTextIgnoringCase("abc", "abd"));
}

} // namespace
} // namespace cf
