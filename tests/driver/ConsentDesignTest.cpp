// The consent form's stored design loads into exactly the objects and properties it lists.
#include "driver/Tdm.h"
#include "platform/Exception.h"
#include "report/ClassRegistry.h"
#include "report/DesignStream.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Both lookups fail loudly on a changed design. at() throws std::out_of_range past the last
// object, and a dynamic_cast to a reference throws std::bad_cast when the object is not a memo
// view. Neither can quietly hand back the wrong object.
TfrxCustomMemoView& MemoAt(TfrxReportPage& page, size_t i) {
    return dynamic_cast<TfrxCustomMemoView&>(*page.Objects().at(i));
}

// Tdm::Create builds the data module from its stored design. The order of the three memos pinned
// here (title, body, signature) is the order the other tests rely on when they index Page1's
// objects by position.
TEST(ConsentDesign, HoldsTheDataPageAndPage1WithThreeMemosInOrder) {
    auto dm = Tdm::Create();
    TfrxReport& rp = *dm->rp;
    EXPECT_EQ(rp.Name, "rp");
    EXPECT_EQ(dm->frxPDFExport1->Name, "frxPDFExport1");
    auto pages = rp.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[0]->ClassName(), "TfrxDataPage");
    EXPECT_EQ(pages[0]->Width(), 1000);
    // The cast to a reference makes a second page that is not a report page throw instead of
    // reading its fields.
    auto& page = dynamic_cast<TfrxReportPage&>(*pages[1]);
    EXPECT_EQ(page.Name, "Page1");
    EXPECT_EQ(page.Width(), 794);
    EXPECT_EQ(page.Height(), 1123);
    EXPECT_EQ(page.LeftMargin, 10);
    EXPECT_EQ(page.BottomMargin, 10);
    ASSERT_EQ(page.Objects().size(), 3u);
    EXPECT_EQ(page.Objects()[0]->Name, "Memo3");
    EXPECT_EQ(page.Objects()[1]->Name, "Memo8");
    EXPECT_EQ(page.Objects()[2]->Name, "Memo2");

    EXPECT_EQ(rp.ScriptLanguage, "C++Script");
    // The whole script is compared line by line: an empty line, an opening brace, an empty line
    // and a closing brace. One added or dropped line fails the test.
    EXPECT_EQ(rp.ScriptText, (std::vector<std::string>{"", "{", "", "}"}));
    EXPECT_EQ(rp.PrintOptions.Printer, "Implicit");
    EXPECT_EQ(rp.Variables.Count(), 0);
    EXPECT_TRUE(rp.PreviewOptions.Modal);
    EXPECT_FALSE(rp.OldStyleProgress);
    // Buttons is a set of flags; one member is checked as present and one as absent.
    EXPECT_TRUE(rp.PreviewOptions.Buttons.Contains(pbExportQuick));
    EXPECT_FALSE(rp.PreviewOptions.Buttons.Contains(pbNoClose));
}

TEST(ConsentDesign, MemosCarryTheirStoredProperties) {
    auto dm = Tdm::Create();
    auto& page = dynamic_cast<TfrxReportPage&>(*dm->rp->Pages()[1]);
    TfrxCustomMemoView& title = MemoAt(page, 0);
    TfrxCustomMemoView& body = MemoAt(page, 1);
    TfrxCustomMemoView& sign = MemoAt(page, 2);

    // EXPECT_DOUBLE_EQ allows only a few units in the last place. The stored decimals must
    // therefore come out of the reader as these exact doubles.
    EXPECT_DOUBLE_EQ(title.Left(), 7.55906);
    EXPECT_DOUBLE_EQ(title.Top(), 178.1812);
    EXPECT_DOUBLE_EQ(title.Width(), 661.41775);
    EXPECT_DOUBLE_EQ(title.Height(), 45.35436);
    EXPECT_EQ(title.HAlign, haCenter);
    EXPECT_EQ(title.VAlign, vaCenter);
    EXPECT_EQ(title.StretchMode, smDontStretch);
    EXPECT_FALSE(title.AllowHTMLTags);
    EXPECT_EQ(title.Font().Style(), fsBold);
    EXPECT_EQ(title.Font().Size(), 15);
    EXPECT_EQ(title.Font().Charset(), 238);

    EXPECT_DOUBLE_EQ(body.Top(), 384.88992);
    EXPECT_DOUBLE_EQ(body.Height(), 291.02381);
    EXPECT_EQ(body.StretchMode, smMaxHeight);
    EXPECT_EQ(body.HAlign, haBlock);
    EXPECT_EQ(body.VAlign, vaTop);
    EXPECT_TRUE(body.AllowHTMLTags);
    EXPECT_EQ(body.Font().Size(), 13);
    EXPECT_EQ(body.Font().Style(), 0);
    EXPECT_EQ(body.Font().Charset(), 1);
    // The size is asserted before Memo[0] through Memo[7] are indexed, so a shorter body stops the
    // test rather than reading past the end.
    ASSERT_EQ(body.Memo.size(), 8u);
    // The stored body keeps its bracketed placeholders and its tags as plain text. The values are
    // put in only when a report is prepared.
    EXPECT_EQ(body.Memo[0].substr(0, 24), u"   Subsemnatul/(a) <i>[p");
    EXPECT_NE(body.Memo[2].find(u"acordul ca </i>[param1]</i> sa"), std::u16string::npos);
    EXPECT_EQ(body.Memo[3], u"  ");
    EXPECT_EQ(body.Memo[5], u"");
    EXPECT_EQ(body.Memo[7], u"");

    EXPECT_DOUBLE_EQ(sign.Left(), 11.55906);
    EXPECT_DOUBLE_EQ(sign.Width(), 706.78788);
    EXPECT_EQ(sign.Font().Size(), 12);
    ASSERT_EQ(sign.Memo.size(), 3u);
    // The line is built from 18 underscores and then 65 spaces before the date placeholder, so a
    // change of one character of spacing fails.
    EXPECT_EQ(sign.Memo[2], u"Semnatura:" + std::u16string(18, u'_') + std::u16string(65, u' ') +
                                u"Data: <i>[param3]</i>");

    // Properties that all three memos share are checked in one loop over their addresses.
    for (TfrxCustomMemoView* m : {&title, &body, &sign}) {
        EXPECT_FALSE(m->ParentFont());
        EXPECT_FALSE(m->ShowHint);
        EXPECT_EQ(m->ShiftMode, smDontShift);
        EXPECT_EQ(m->Font().Name(), "Times New Roman");
        EXPECT_EQ(m->GapX, 2);
        EXPECT_TRUE(m->WordWrap);
        EXPECT_TRUE(m->Clipped);
    }
}

TEST(ConsentDesign, ExportComponentHasItsStoredSettings) {
    auto dm = Tdm::Create();
    TfrxPDFExport& pdf = *dm->frxPDFExport1;
    EXPECT_EQ(pdf.Author, u"ReportPack");
    EXPECT_EQ(pdf.Subject, u"ReportPack PDF export");
    EXPECT_TRUE(pdf.ShowDialog);
    EXPECT_TRUE(pdf.Compressed);
    EXPECT_FALSE(pdf.EmbeddedFonts);
    EXPECT_FALSE(pdf.OverwritePrompt);
    EXPECT_TRUE(pdf.FileName.empty());
    // The protection flags are compared as a whole set of four bits, so an extra or missing bit
    // fails.
    EXPECT_EQ(pdf.ProtectionFlags(), (TfrxPDFEncBits{ePrint, eModify, eCopy, eAnnot}));
}

// GapX and WordWrap are set on every memo (2 and true, as checked above) yet are absent from the
// written text. Those values are therefore the defaults, and only non-default properties such as
// ScriptLanguage are written.
TEST(ConsentDesign, WritingTheReportListsOnlyWhatDiffersFromTheDefaults) {
    auto dm = Tdm::Create();
    std::string text = WriteDesign(*dm->rp);
    EXPECT_NE(text.find("ScriptLanguage = 'C++Script'"), std::string::npos);
    EXPECT_EQ(text.find("GapX"), std::string::npos);
    EXPECT_EQ(text.find("WordWrap"), std::string::npos);
    // Reading it back gives the same text again.
    auto copy = ReadDesign(text);
    // Reading the written text and writing it again gives the same text, so read-then-write
    // changes nothing.
    EXPECT_EQ(WriteDesign(*copy), text);
}

// Name becomes the instance's suffix, Text is the design handed to ReadDesign, and Message is a
// substring that the exception's text must hold.
struct BadDesign {
    const char* Name;
    const char* Text;
    const char* Message;
};

class BadDesigns : public ::testing::TestWithParam<BadDesign> {};

// The driver's classes are registered before reading, so TfrxReport and TfrxMemoView are known and
// each case fails only on the fault in its text.
TEST_P(BadDesigns, AreRejectedWithAMessageNamingTheFault) {
    RegisterDriverClasses();
    try {
        ReadDesign(GetParam().Text);
        // Reaching this line means ReadDesign returned without throwing, which fails the case.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
}

// The generator returns each case's Name as the instance name, so the names must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDesigns,
    ::testing::Values(
        BadDesign{"unknown_property", "object r: TfrxReport\n  Colour = 1\nend\n",
                  "Property TfrxReport.Colour does not exist"},
        BadDesign{"unknown_class", "object r: TfrxReport\n object x: TfrxChartView\n end\nend\n",
                  "Class TfrxChartView not found"},
        BadDesign{"bad_enum", "object m: TfrxMemoView\n  HAlign = haMiddle\nend\n", "haMiddle"},
        BadDesign{"bad_number", "object m: TfrxMemoView\n  GapX = 'two'\nend\n", "number expected"},
        BadDesign{"unterminated", "object m: TfrxMemoView\n  Hint = 'abc\nend\n", "Unterminated string"},
        BadDesign{"missing_end", "object m: TfrxMemoView\n  GapX = 3\n", "line 3"},
        BadDesign{"trailing", "object m: TfrxMemoView\nend\nend\n", "Text after the end"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace cf
