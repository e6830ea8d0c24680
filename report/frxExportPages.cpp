// The export command path: dialog, page selection and the loop over pages and their objects.
#include "report/frxParsePageNumbers.h"

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "report/TfrxBand.h"
#include "report/TfrxCustomExportFilter.h"
#include "report/TfrxPage.h"
#include "report/TfrxPictureView.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <algorithm>

namespace cf {
namespace {

class DocumentExport {
public:
    DocumentExport(TfrxPreviewPages& pages, TfrxReport& report, TfrxCustomExportFilter& filter,
                   const std::vector<std::string>& selection)
        : m_pages(pages), m_report(report), m_filter(filter), m_selection(selection) {}

    void Run() {
        if (m_filter.OnBeginExport) m_filter.OnBeginExport(m_filter);
        if (!m_filter.Start()) return;
        // Finish runs after the last page, and also when a page raised.
        try {
            if (m_filter.ShowProgress)
                m_report.InternalOnProgressStart(TfrxProgressType::ptExporting);
            for (int i = 0; i < m_pages.Count(); ++i) {
                ExportPage(i);
                TApplication::Instance().ProcessMessages();
            }
        } catch (const Exception&) {
            if (m_filter.KeepPartialDocument) {
                try {
                    CloseDocument();
                } catch (...) {
                    // the first error is the one reported
                }
            } else {
                AbandonDocument();
            }
            throw;
        } catch (...) {
            AbandonDocument();
            throw;
        }
        CloseDocument();
    }

private:
    bool Selected(int index) const {
        if (m_selection.empty()) return true;
        const std::string wanted = std::to_string(index + 1);
        return std::find(m_selection.begin(), m_selection.end(), wanted) != m_selection.end();
    }

    void ExportPage(int i) {
        if (i >= m_pages.Count() || !Selected(i)) return;
        TfrxReportPage* page = m_pages.GetPage(i);
        if (!page) return;
        if (m_filter.ShowProgress)
            m_report.InternalOnProgress(TfrxProgressType::ptExporting, i + 1);
        m_filter.StartPage(*page, i);
        try {
            ExportPageObjects(*page, i);
        } catch (...) {
            try {
                ClosePage(*page, i);
            } catch (...) {
                // the first error is the one reported
            }
            throw;
        }
        ClosePage(*page, i);
    }

    void CloseDocument() {
        if (m_filter.ShowProgress) m_report.InternalOnProgressStop(TfrxProgressType::ptExporting);
        m_filter.Finish();
    }

    void AbandonDocument() noexcept {
        try {
            if (m_filter.ShowProgress)
                m_report.InternalOnProgressStop(TfrxProgressType::ptExporting);
        } catch (...) {
            // the first error is the one reported
        }
        m_filter.Abandon();
    }

    void ClosePage(TfrxReportPage& page, int i) { m_filter.FinishPage(page, i); }

    void ExportPageObjects(TfrxReportPage& pageRef, int i) {
        TfrxReportPage* page = &pageRef;
        // The filter puts the page's origin at its margins (the right one on the even pages of
        // mirrored margins); the background takes its place there.
        const bool mirrored = page->MirrorMargins && i % 2 == 1;
        auto background = std::make_unique<TfrxPictureView>();
        background->Name = "_pagebackground";
        background->Color = page->Color;
        background->Frame = page->Frame;
        background->Stretched = true;
        background->KeepAspectRatio = false;
        background->SetBounds((mirrored ? page->RightMargin : page->LeftMargin) * fr01cm,
                              page->TopMargin * fr01cm,
                              page->Width() - (page->LeftMargin + page->RightMargin) * fr01cm,
                              page->Height() - (page->TopMargin + page->BottomMargin) * fr01cm);
        ExportObject(*background);

        for (TfrxComponent* object : page->Objects()) {
            ExportObject(*object);
            for (TfrxComponent* child : object->Objects())
                ExportObject(*child);
        }
    }

    void ExportObject(TfrxComponent& object) {
        // Only the objects of data bands are exported then, and this system's reports have none.
        if (m_filter.DataOnly) return;
        // The filter reads the object as the store made it: a memo's highlight and page macros
        // (the store gives it the page count) are for the drawing to apply.
        m_filter.ExportObject(object);
        if (m_report.Terminated) throw EExportTerminated();
    }

    TfrxPreviewPages& m_pages;
    TfrxReport& m_report;
    TfrxCustomExportFilter& m_filter;
    const std::vector<std::string>& m_selection;
};

} // namespace

bool TfrxPreviewPages::Export(TfrxCustomExportFilter* filter) {
    CopyNo = 0;
    if (!filter) return false;
    filter->CreationTime = LocalNow().Value();
    filter->Report = &m_report;
    if (filter->ShowDialog && filter->ShowModal() != mrOk) return false;
    if (filter->CurPage) filter->PageNumbers = std::to_string(CurPreviewPage);
    m_report.Terminated = false;
    std::vector<std::string> selection;
    frxParsePageNumbers(filter->PageNumbers, selection, Count());
    // A failure leaves as the framework's error with the user's message; the caller shows it.
    try {
        DocumentExport(*this, m_report, *filter, selection).Run();
    } catch (const EExportTerminated&) {
        // cancelled by the user: what was written so far stands
    }
    return true;
}

} // namespace cf
