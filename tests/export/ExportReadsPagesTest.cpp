// The export reads the prepared pages and never changes them: the store's pages in their saved
// text form are the same, byte for byte, before and after exports with different options.
#include "pdf/TfrxPDFExport.h"
#include "report/DesignStream.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "support/TestSupport.h"
#include "ThreePageReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace cf {
namespace {

// Every page of the store as the prepared report file holds it.
std::string SavedForm(TfrxPreviewPages& pages) {
    std::string text;
    for (int i = 0; i < pages.Count(); ++i)
        if (TfrxReportPage* page = pages.GetPage(i)) text += WriteDesign(*page);
    return text;
}

TEST(ExportReadsPages, ExportsWithDifferentOptionsLeaveTheStoreByteForByte) {
    TfrxReport report;
    // A framed memo with an active highlight and the page count macro: the text road.
    TfrxMemoView& plain = test::DesignThreePages(report, u"Pagina [Page#] din [TotalPages#]");
    plain.SetBounds(20, 20, 300, 30);
    plain.Frame.Typ = TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
    plain.Frame.SetWidth(2);
    plain.Highlight.Active = true;
    plain.Highlight.Color = clYellow;
    plain.Highlight.Font.SetName("Times New Roman");
    plain.Highlight.Font.SetStyle(fsBold);
    // A framed memo with tags: the picture road, or the vector road with VectorText.
    auto* tagged = plain.Parent()->CreateChild<TfrxMemoView>();
    tagged->Name = "Memo2";
    tagged->AllowHTMLTags = true;
    tagged->Memo = {u"<b>Semnat</b> pe [TotalPages#] pagini"};
    tagged->SetBounds(20, 80, 300, 40);
    tagged->Frame.Typ = TfrxFrameTypes{ftLeft, ftBottom};
    tagged->Frame.SetWidth(3);
    tagged->Highlight.Active = true;
    tagged->Highlight.Color = clAqua;
    ASSERT_TRUE(report.PrepareReport(true));
    ASSERT_EQ(report.PreviewPages().Count(), 3);
    const std::string before = SavedForm(report.PreviewPages());
    ASSERT_NE(before.find("[TotalPages#]"), std::string::npos);

    test::TempDir dir;
    const std::function<void(TfrxPDFExport&)> settings[] = {
        [](TfrxPDFExport&) {},
        [](TfrxPDFExport& pdf) {
            pdf.VectorText = true;
            pdf.PDFA = true;
        },
        [](TfrxPDFExport& pdf) {
            pdf.UserPassword = "user";
            pdf.Outline = true;
        },
    };
    int run = 0;
    for (const auto& apply : settings) {
        TfrxPDFExport pdf;
        pdf.Report = &report;
        pdf.ShowDialog = false;
        pdf.FileName = (dir.Path() / ("run" + std::to_string(++run) + ".pdf")).string();
        apply(pdf);
        ASSERT_TRUE(report.PreviewPages().Export(&pdf)) << "run " << run;
        ASSERT_TRUE(std::filesystem::exists(pdf.FileName)) << "run " << run;
        EXPECT_EQ(SavedForm(report.PreviewPages()), before) << "run " << run;
    }
}

} // namespace
} // namespace cf
