// Base of export filters, and the process-wide list of filters that exist.
#pragma once

#include "platform/Variant.h"
#include "report/TPersistentObject.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace cf {

class TfrxComponent;
class TfrxReport;
class TfrxReportPage;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TfrxCustomExportFilter : public TPersistentObject {
public:
    // Registers the filter in frxExportFilters.
    TfrxCustomExportFilter();
    struct NoRegister {};
    // A filter that never enters frxExportFilters.
    explicit TfrxCustomExportFilter(NoRegister);
    ~TfrxCustomExportFilter() override;
    TfrxCustomExportFilter(const TfrxCustomExportFilter&) = delete;
    TfrxCustomExportFilter& operator=(const TfrxCustomExportFilter&) = delete;

    const char* ClassName() const override { return "TfrxCustomExportFilter"; }
    std::string ComponentName() const override { return Name; }
    void SetComponentName(const std::string& name) override { Name = name; }

    // Description shown in the export menu.
    virtual std::string Description() const { return {}; }
    virtual TModalResult ShowModal() { return mrOk; }
    virtual bool Start() { return true; }
    virtual void ExportObject(TfrxComponent& object) = 0;
    virtual void Finish() {}
    // Drops the document begun by Start without finishing it (nothing is left under FileName).
    virtual void Abandon() noexcept {}
    virtual void FinishPage(TfrxReportPage&, int) {}
    virtual void StartPage(TfrxReportPage&, int) {}

    std::string Name;
    bool ShowDialog = true;
    std::string FileName; // a Windows path of the program (C:\...), mapped when the file is made
    bool ExportNotPrintable = false;
    bool UseFileCache = true;
    std::string DefaultPath;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
    DateTimeValue CreationTime;
    bool DataOnly = false;
    std::function<void(TfrxCustomExportFilter&)> OnBeginExport;

    // Not published.
    TfrxReport* Report = nullptr;
    // When set, the filter writes into this stream: no dialog, nothing opened afterwards.
    std::ostream* Stream = nullptr;
    // Where the stream's next byte lands in the file behind it when the stream's position does
    // not say so (standard output appended to a file writes at the file's end while it stands
    // at 0); -1: at the stream's position.
    std::int64_t StreamFileOffset = -1;
    std::string PageNumbers; // empty: all pages
    bool CurPage = false;
    // When a page fails, true finishes the document with the pages before it (the preview's
    // export); false abandons it, so that no unfinished document replaces an earlier file.
    // An error that is not the framework's own (such as running out of memory) always
    // abandons the document.
    bool KeepPartialDocument = true;

private:
    bool m_registered = false;
};

class TfrxExportFilterCollection {
public:
    void Register(TfrxCustomExportFilter* filter);
    void Unregister(TfrxCustomExportFilter* filter);
    int Count() const { return static_cast<int>(m_filters.size()); }
    TfrxCustomExportFilter* GetExportFilterItem(int index) const {
        return m_filters.at(static_cast<size_t>(index));
    }

private:
    std::vector<TfrxCustomExportFilter*> m_filters;
};

// The filters that exist in the process, in creation order.
TfrxExportFilterCollection& frxExportFilters();

} // namespace cf
