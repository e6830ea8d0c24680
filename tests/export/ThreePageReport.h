// A report whose one page is printed three times, each copy holding its page number.
#pragma once

#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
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

} // namespace cf::test
