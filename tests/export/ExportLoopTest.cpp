// The export loop: page selection, the order of the filter's steps, errors and cancelling.
#include "report/frxParsePageNumbers.h"
#include "platform/Exception.h"
#include "report/TfrxCustomExportFilter.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "ThreePageReport.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

// One case: the selection text, the page count handed to the parser, and the page numbers it
// should produce as strings.
struct PageCase {
    std::string Text;
    int Pages;
    std::vector<std::string> List;
};

class PageNumbers : public ::testing::TestWithParam<PageCase> {};

// The list starts with a stale entry, so every case also checks that the parser clears the list
// before it fills it. Empty or blank text gives an empty list.
TEST_P(PageNumbers, ParseIntoTheListOfPages) {
    std::vector<std::string> list{"stale"};
    frxParsePageNumbers(GetParam().Text, list, GetParam().Pages);
    EXPECT_EQ(list, GetParam().List);
}

// With 3 pages, "2-" runs to the last page and gives 2,3. "5-3" gives nothing because its start is
// past its end. A lone "7" is kept even past the count. "5-7" keeps its start 5 but stops at the
// count. "1-2000000000" is cut to 1,2. Text order and duplicates such as "3,1" and "2,2" stay as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageNumbers,
    ::testing::Values(PageCase{"", 3, {}}, PageCase{"  ", 3, {}}, PageCase{"2-", 3, {"2", "3"}},
                      PageCase{"3,1", 3, {"3", "1"}}, PageCase{"1, 3 - 5", 9, {"1", "3", "4", "5"}},
                      PageCase{"5-3", 9, {}}, PageCase{"7", 3, {"7"}},
                      PageCase{"2,2", 3, {"2", "2"}}, PageCase{"5-7", 3, {"5"}},
                      PageCase{"1-2000000000", 2, {"1", "2"}}));

TEST(PageNumbersErrors, EmptyOrInvalidNumbersRaiseTheConversionError) {
    std::vector<std::string> list;
    // Each pair is an input and the token its error quotes. An empty item in "1,,3" and the
    // leading dash in "-2" both quote an empty token. A number past the int range quotes all of
    // its digits.
    for (auto [text, bad] :
         {std::pair{"1,,3", ""}, {"-2", ""}, {"1-x", "x"}, {"99999999999", "99999999999"}}) {
        try {
            frxParsePageNumbers(text, list, 3);
            // Reached only when the parser did not throw for this input.
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

// Records every step the loop calls; can fail or cancel on a chosen page.
class RecordingFilter : public TfrxCustomExportFilter {
public:
    // NoRegister keeps this filter out of the global filter list, as the registration test below
    // shows. ShowDialog off means Export shows no modal before Start.
    RecordingFilter() : TfrxCustomExportFilter(NoRegister{}) { ShowDialog = false; }
    bool Start() override {
        Log.push_back("Start");
        // Throws after logging, so a failed start leaves exactly one "Start" entry.
        if (FailStart) throw Exception("Cannot create file C:\\missing\\x.pdf");
        return StartResult;
    }
    void StartPage(TfrxReportPage& page, int index) override {
        Log.push_back("StartPage " + std::to_string(index) + " at " +
                      std::to_string(static_cast<int>(page.Left())) + "," +
                      std::to_string(static_cast<int>(page.Top())));
    }
    void ExportObject(TfrxComponent& object) override {
        // The background object sits at the page's margins, where the page's origin lies on paper.
        Log.push_back("Object " + object.Name +
                      (object.Name == "_pagebackground"
                           ? " at " + std::to_string(static_cast<int>(object.Left())) + "," +
                                 std::to_string(static_cast<int>(object.Top()))
                           : ""));
        // Both tests compare the whole name, and an empty FailOn or CancelOn turns that behaviour
        // off.
        if (!FailOn.empty() && object.Name == FailOn) throw Exception("object failed");
        // Setting Terminated ends the object loop after this object, yet FinishPage and Finish
        // still run. The cancel test below shows this. Nothing happens when Report is unset.
        if (!CancelOn.empty() && object.Name == CancelOn && Report) Report->Terminated = true;
    }
    void FinishPage(TfrxReportPage&, int index) override {
        Log.push_back("FinishPage " + std::to_string(index));
    }
    void Finish() override { Log.push_back("Finish"); }

    std::vector<std::string> Log;
    // When false, Export skips every page but still returns true.
    bool StartResult = true;
    bool FailStart = false;
    std::string FailOn, CancelOn;
};

class ThreePageExport : public ::testing::Test {
protected:
    // The ASSERTs end a test early if preparing does not yield the three pages the tests expect.
    void SetUp() override {
        test::DesignThreePages(m_report, u"Page [Page#]");
        ASSERT_TRUE(m_report.PrepareReport(true));
        ASSERT_EQ(m_report.PreviewPages().Count(), 3);
    }

    // The page indices that were started, in order.
    std::vector<std::string> Started() const {
        std::vector<std::string> out;
        for (const auto& line : m_filter.Log)
            if (line.rfind("StartPage ", 0) == 0) out.push_back(line.substr(10, 1));
        return out;
    }

    // Messages() collects what the export shows; tests expect it empty unless an error is
    // reported.
    test::RecordingMessageBox m_box;
    TfrxReport m_report;
    RecordingFilter m_filter;
};

TEST_F(ThreePageExport, EveryPageInOrderWithBackgroundBandAndMemo) {
    EXPECT_TRUE(m_report.PreviewPages().Export(&m_filter));
    // Each page, in turn, gives the background object at the 37,37 margins, an object with an
    // empty name, then Memo1, with the page itself at 0,0.
    const std::vector<std::string> expected = {"Start",
                                               "StartPage 0 at 0,0",
                                               "Object _pagebackground at 37,37",
                                               "Object ",
                                               "Object Memo1",
                                               "FinishPage 0",
                                               "StartPage 1 at 0,0",
                                               "Object _pagebackground at 37,37",
                                               "Object ",
                                               "Object Memo1",
                                               "FinishPage 1",
                                               "StartPage 2 at 0,0",
                                               "Object _pagebackground at 37,37",
                                               "Object ",
                                               "Object Memo1",
                                               "FinishPage 2",
                                               "Finish"};
    EXPECT_EQ(m_filter.Log, expected);
    EXPECT_TRUE(m_box.Messages().empty())
        << (m_box.Messages().empty() ? "" : m_box.Messages()[0].Text);
    // The page origin is put back after each page.
    EXPECT_EQ(m_report.PreviewPages().GetPage(0)->Left(), 0);
}

TEST_F(ThreePageExport, EachPageHoldsItsOwnPageNumber) {
    // Index 2 is the third page, so [Page#] counts from one and gives "Page 3".
    auto* memo =
        dynamic_cast<TfrxCustomMemoView*>(m_report.PreviewPages().GetPage(2)->FindObject("Memo1"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Memo[0], u"Page 3");
}

// "3,1" exports indices 0 and 2 in page order, not in text order. "5-3" parses to an empty list,
// which exports every page. "7" matches no page, yet Start and Finish still run.
TEST_F(ThreePageExport, SelectionsChoosePagesInPageOrder) {
    for (auto [selection, pages] :
         {std::pair<std::string, std::vector<std::string>>{"2-", {"1", "2"}},
          {"3,1", {"0", "2"}},
          {"5-3", {"0", "1", "2"}},
          {"7", {}}}) {
        m_filter.Log.clear();
        m_filter.PageNumbers = selection;
        EXPECT_TRUE(m_report.PreviewPages().Export(&m_filter)) << selection;
        EXPECT_EQ(Started(), pages) << selection;
        EXPECT_EQ(m_filter.Log.front(), "Start");
        EXPECT_EQ(m_filter.Log.back(), "Finish");
    }
}

TEST_F(ThreePageExport, CurrentPageExportsThePageThePreviewShows) {
    m_filter.CurPage = true;
    // A current page of 2 exports index 1, so this value counts from one.
    m_report.PreviewPages().CurPreviewPage = 2;
    EXPECT_TRUE(m_report.PreviewPages().Export(&m_filter));
    EXPECT_EQ(Started(), std::vector<std::string>{"1"});
}

// The selection is parsed before Start, so the conversion error leaves Export with nothing logged.
TEST_F(ThreePageExport, InvalidSelectionLeavesBeforeStart) {
    m_filter.PageNumbers = "1,,3";
    EXPECT_THROW(m_report.PreviewPages().Export(&m_filter), Exception);
    EXPECT_TRUE(m_filter.Log.empty());
}

// The exception text appears in one message box with the caption and prefix shown. Neither
// FinishPage nor Finish runs after a failed Start.
TEST_F(ThreePageExport, StartFailingShowsTheErrorAndRunsNothingElse) {
    m_filter.FailStart = true;
    EXPECT_FALSE(test::ExportShowingErrors(m_report, m_filter));
    EXPECT_EQ(m_filter.Log, std::vector<std::string>{"Start"});
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_EQ(m_box.Messages()[0].Text,
              "A aparut urmatoarea eroare:\r\nCannot create file C:\\missing\\x.pdf\r\n");
    EXPECT_EQ(m_box.Messages()[0].Caption, "Eroare");
}

TEST_F(ThreePageExport, StartReturningFalseExportsNothing) {
    m_filter.StartResult = false;
    EXPECT_TRUE(m_report.PreviewPages().Export(&m_filter));
    EXPECT_EQ(m_filter.Log, std::vector<std::string>{"Start"});
}

// The second Memo1 is on page index 1. After that error, FinishPage 1 and Finish still run, page 2
// never starts, and OnBeginExport fires once.
TEST_F(ThreePageExport, ErrorOnPageTwoFinishesThatPageAndTheDocument) {
    int seen = 0;
    m_filter.OnBeginExport = [&](TfrxCustomExportFilter&) { ++seen; };
    // Fail on the second page's memo only.
    struct FailSecond : RecordingFilter {
        int Memos = 0;
        void ExportObject(TfrxComponent& object) override {
            RecordingFilter::ExportObject(object);
            if (object.Name == "Memo1" && ++Memos == 2) throw Exception("object failed");
        }
    } filter;
    // The handler is copied because this local filter, not m_filter, is exported.
    filter.OnBeginExport = m_filter.OnBeginExport;
    EXPECT_FALSE(test::ExportShowingErrors(m_report, filter));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(filter.Log.back(), "Finish");
    EXPECT_EQ(filter.Log[filter.Log.size() - 2], "FinishPage 1");
    EXPECT_EQ(std::count(filter.Log.begin(), filter.Log.end(), "StartPage 2 at 0,0"), 0);
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_NE(m_box.Messages()[0].Text.find("object failed"), std::string::npos);
    // The failure reached the caller alone: the export keeps no list of its own.
    EXPECT_TRUE(m_report.Errors().Empty()) << m_report.Errors().Text();
}

TEST_F(ThreePageExport, CancelAfterThePageBackgroundEndsQuietly) {
    m_filter.CancelOn = "_pagebackground";
    EXPECT_TRUE(m_report.PreviewPages().Export(&m_filter));
    // Cancelling on the first object of page 0 skips the band and memo, and FinishPage 0 and
    // Finish close the export.
    const std::vector<std::string> expected = {
        "Start", "StartPage 0 at 0,0", "Object _pagebackground at 37,37", "FinishPage 0", "Finish"};
    EXPECT_EQ(m_filter.Log, expected);
    EXPECT_TRUE(m_box.Messages().empty());
}

// A default-built filter adds itself once. A second Register of the same filter adds nothing, and
// destruction removes it, bringing the count back to before.
TEST(ExportFilters, RegisterOnCreationUnlessAskedNotTo) {
    struct Plain : TfrxCustomExportFilter {
        using TfrxCustomExportFilter::TfrxCustomExportFilter;
        void ExportObject(TfrxComponent&) override {}
    };
    const int before = frxExportFilters().Count();
    {
        Plain registered;
        Plain hidden{TfrxCustomExportFilter::NoRegister{}};
        EXPECT_EQ(frxExportFilters().Count(), before + 1);
        EXPECT_EQ(frxExportFilters().GetExportFilterItem(before), &registered);
        frxExportFilters().Register(&registered);
        EXPECT_EQ(frxExportFilters().Count(), before + 1);
    }
    EXPECT_EQ(frxExportFilters().Count(), before);
}

TEST(ExportFilters, NoFilterOrCancelledDialogExportsNothing) {
    TfrxReport report;
    // A null filter makes Export return false.
    EXPECT_FALSE(report.PreviewPages().Export(nullptr));
    struct Cancels : RecordingFilter {
        TModalResult ShowModal() override { return mrCancel; }
    } filter;
    filter.ShowDialog = true;
    // With ShowDialog on, a cancelled ShowModal returns false before Start is ever called.
    EXPECT_FALSE(report.PreviewPages().Export(&filter));
    EXPECT_TRUE(filter.Log.empty());
}

} // namespace
} // namespace cf
