// Nothing of the declaration is hidden: a long body pushes the signature block down below its
// last line, and a body too long for the page continues on the next one. Positions are read
// from what the memos draw.
#include "driver/RecordLine.h"
#include "driver/Tdm.h"
#include "layout/ConsentMemos.h"
#include "layout/LayoutTestSupport.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cf {
namespace {

// This equals the prepared band's height checked in PrepareTest. A run whose bottom falls below it
// is off the paper.
constexpr double kPrintableHeight = 1046.92981;
// The design's distance from the body's box to the signature block.
constexpr double kDesignGap = 725.66976 - (384.88992 + 291.02381);

// Only spaces are dropped. Comparisons therefore ignore where lines wrap and how spaces are
// spread, while every other character must still appear in order.
std::u16string Ink(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text)
        if (c != u' ') out += c;
    return out;
}

// The body's text as the reader must find it: every line, tags and spaces left out.
std::u16string BodyInk(const test::ConsentValues& values) {
    // memos[1] is the body. Its lines are joined with no separator, and then every <i> and </i> is
    // erased.
    std::u16string all;
    const auto memos = test::MakeConsentMemos(values);
    for (const std::u16string& line : memos[1]->Memo)
        all += line;
    for (std::u16string tag : {u"<i>", u"</i>"})
        for (size_t p; (p = all.find(tag)) != std::u16string::npos;)
            all.erase(p, tag.size());
    return Ink(all);
}

struct Drawn {
    std::vector<test::RecordedRun> Runs;
    double Top = 0, Bottom = 0; // ink extent: first run's top, last run's bottom
};

// The memo is drawn at scale 1 on a canvas that records each text run. Top starts at 1e9 and
// Bottom at 0, so a memo that draws nothing leaves Top at 1e9. The absolute font height is used
// because a run's font height may be negative.
Drawn Draw(TfrxCustomMemoView& memo) {
    test::RecordingCanvas canvas;
    memo.Draw(canvas, 1, 1, 0, 0);
    Drawn d;
    d.Runs = canvas.Runs;
    d.Top = 1e9;
    for (const auto& run : d.Runs) {
        d.Top = std::min<double>(d.Top, run.Y);
        d.Bottom = std::max<double>(d.Bottom, run.Y + std::abs(run.Font.Height));
    }
    return d;
}

// FundLength sets the lender name's length and Pages the expected page count. SignatureMoves says
// whether the signature leaves its design top of 725.66976.
struct LengthCase {
    const char* Name;
    size_t FundLength;
    int Pages;
    bool SignatureMoves;
};

// gtest prints the case by its name in failure messages instead of dumping its bytes.
void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.Name;
}

class FormContinues : public ::testing::TestWithParam<LengthCase> {
protected:
    test::RecordingMessageBox m_box;
    // A fresh data module is created for each instance, so variables set in one case do not carry
    // into another.
    std::unique_ptr<Tdm> m_dm = Tdm::Create();
};

TEST_P(FormContinues, EveryLineIsOnAPageAndNothingOverlaps) {
    const LengthCase& c = GetParam();
    test::ConsentValues values;
    values.Lender = test::FundNameOfLength(c.FundLength);
    TfrxReport& report = *m_dm->rp;
    report.Variables.Clear();
    // Each variable is named from the count after its Add: the first Add gives count 1 and so
    // "param1". Each value is passed through QuoteField, which makes the field a literal.
    for (const std::string& field : {values.Lender, values.Guarantor, values.Date}) {
        TfrxVariable& v = report.Variables.Add();
        v.Name = "param" + std::to_string(report.Variables.Count());
        v.Value = Variant(QuoteField(field));
    }
    ASSERT_TRUE(report.PrepareReport(true));
    TfrxPreviewPages& pages = report.PreviewPages();
    ASSERT_EQ(pages.Count(), c.Pages);

    std::u16string bodyInk, signInk;
    int signPage = -1;
    // Body ink is gathered page by page in order, so text that continues must resume on the next
    // page exactly where it stopped.
    for (int i = 0; i < pages.Count(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        TfrxReportPage* page = pages.GetPage(i);
        ASSERT_TRUE(page);
        auto* body = dynamic_cast<TfrxCustomMemoView*>(page->FindObject("Memo8"));
        auto* sign = dynamic_cast<TfrxCustomMemoView*>(page->FindObject("Memo2"));
        Drawn bodyDrawn, signDrawn;
        if (body) {
            bodyDrawn = Draw(*body);
            for (const auto& run : bodyDrawn.Runs)
                bodyInk += Ink(run.Text);
        }
        if (sign) {
            // signPage starts at -1, so a second page holding Memo2 fails here.
            EXPECT_EQ(signPage, -1) << "the signature block is drawn twice";
            signPage = i;
            signDrawn = Draw(*sign);
            for (const auto& run : signDrawn.Runs)
                signInk += Ink(run.Text);
            if (!c.SignatureMoves) {
                EXPECT_DOUBLE_EQ(sign->Top(), 725.66976);
            }
        }
        if (body && sign) {
            EXPECT_LE(bodyDrawn.Bottom, signDrawn.Top) << "the signature block covers the body";
            if (c.SignatureMoves) {
                // kDesignGap is 725.66976 − (384.88992 + 291.02381) = 49.75603. A moved signature
                // must start that far below the body's computed bottom, within 1.
                EXPECT_NEAR(sign->Top(), body->Top() + body->CalcHeight() + kDesignGap, 1);
            }
        }
        // Every run, of the body and of the signature, must lie between 0 and the printable
        // height. A clipped run must end within its clip's bottom plus 1.
        for (const Drawn* d : {&bodyDrawn, &signDrawn})
            for (const auto& run : d->Runs) {
                EXPECT_GE(run.Y, 0);
                EXPECT_LE(run.Y + std::abs(run.Font.Height), kPrintableHeight) << "off the paper";
                if (run.HasClip) {
                    EXPECT_LE(run.Y + std::abs(run.Font.Height), run.Clip.Bottom + 1)
                        << "a line is cut by its box";
                }
            }
    }
    EXPECT_EQ(bodyInk, BodyInk(values));
    // The signature must be on the last page, which means it follows the end of the body.
    EXPECT_EQ(signPage, c.Pages - 1) << "the signature block follows the body's end";
    EXPECT_NE(signInk.find(u"Semnatura:"), std::u16string::npos);
}

// An 8-character fund leaves the signature in place. Funds of 112 and 190 characters still fit one
// page but push it down, while 700 and 2200 characters spread the form over two and three pages.
INSTANTIATE_TEST_SUITE_P(
    FundNames, FormContinues,
    ::testing::Values(LengthCase{"short", 8, 1, false}, LengthCase{"fund_112", 112, 1, true},
                      LengthCase{"fund_190", 190, 1, true}, LengthCase{"two_pages", 700, 2, true},
                      LengthCase{"three_pages", 2200, 3, true}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.Name; });

} // namespace
} // namespace cf
