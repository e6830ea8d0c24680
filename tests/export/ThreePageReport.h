// A report whose one page is printed three times, each copy holding its page number.
#pragma once

#include "platform/Exception.h"
#include "platform/Resources.h"
#include "report/TfrxCustomExportFilter.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

namespace cf::test {

// Page1 with 10 mm margins, PageCount 3 and one memo "Memo1" showing `text`; the memo is
// returned so a test can place it before preparing.
inline TfrxMemoView& DesignThreePages(TfrxReport& report, const std::u16string& text) {
    report.ScriptLanguage = "C++Script";
    report.ScriptText = {"{", "}"};
    auto* page = report.CreateChild<TfrxReportPage>();
    page->Name = "Page1";
    page->LeftMargin = page->TopMargin = 10;
    page->PageCount = 3;
    auto* memo = page->CreateChild<TfrxMemoView>();
    memo->Name = "Memo1";
    memo->Memo = {text};
    return *memo;
}

// Exports the report's pages as the preview does: a failure is shown in the error box and gives
// false.
inline bool ExportShowingErrors(TfrxReport& report, TfrxCustomExportFilter& filter) {
    try {
        return report.PreviewPages().Export(&filter);
    } catch (const Exception& e) {
        report.ShowErrors(frxGet(ResourceKey::ErrorIntro) + "\r\n" + e.Message() + "\r\n");
        return false;
    }
}

} // namespace cf::test
