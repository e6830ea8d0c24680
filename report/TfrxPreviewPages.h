// The prepared-page store: source page copies, prepared pages as differences, rebuilt pages.
#pragma once

#include "report/ObjectCopy.h"
#include "report/TfrxPage.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cf {

class TfrxReport;
class TfrxCustomExportFilter;

class TfrxPreviewPages {
public:
    explicit TfrxPreviewPages(TfrxReport& report);
    ~TfrxPreviewPages();

    int Count() const { return static_cast<int>(m_pages.size()); }
    int CurPage() const { return m_curPage; }
    // The page the preview shows, 1-based; used by exports of the current page.
    int CurPreviewPage = 1;
    // Copy number used by exports.
    int CopyNo = 0;

    // A page rebuilt from the store (cached); null for an index outside the store.
    TfrxReportPage* GetPage(int index);
    // Width and height of a page in pixels, rounded; (0, 0) outside the store.
    std::pair<int, int> GetPageSize(int index);
    void Clear();
    void ClearCache() { m_cache.clear(); }

    void Initialize() { m_adding = true; }
    void AddSourcePage(TfrxReportPage& page);
    void AddPage(TfrxReportPage& page);
    void AddObject(TfrxComponent& object);
    // Appends a whole page tree made elsewhere (a prepared report read from a file); the page
    // and its objects become their own source copies.
    void AddPreparedPage(const TfrxReportPage& page);
    void BeginPass() {}
    // Ends a run: template objects are not linked to their copies any more.
    void Finish() {
        m_cache.clear();
        m_aliasOfTemplate.clear();
    }

    // Exports the pages with a filter (dialog, page selection, page loop). False when there is
    // no filter or its dialog was cancelled. A failure raises cf::Exception with the user's
    // message; showing it is the caller's part (the preview's error box, the batch front end's
    // standard error).
    bool Export(TfrxCustomExportFilter* filter);

    // The alias a template object's copy has; empty when it has none.
    std::string AliasOf(const TfrxComponent& templateObject) const;
    // Outline entries (text and page), in order; no report of this system adds any.
    struct OutlineItem {
        std::string Text;
        int Page = 0;
        int Top = 0;
        std::vector<OutlineItem> Children;
    };
    std::vector<OutlineItem> Outline;
    // Named positions that links can point at ("#name"): page index and top in pixels. No
    // report of this system sets any.
    struct AnchorItem {
        std::string Name;
        int Page = 0;
        int Top = 0;
    };
    std::vector<AnchorItem> Anchors;
    // The anchor of that exact name; null when there is none.
    const AnchorItem* FindAnchor(const std::string& name) const {
        for (const AnchorItem& anchor : Anchors)
            if (anchor.Name == name) return &anchor;
        return nullptr;
    }

private:
    struct RecordedObject {
        std::string Alias;     // set when the object has a source copy
        std::string ClassName; // otherwise the class, with all its properties
        PropertyValues Properties;
        std::vector<RecordedObject> Children;
    };
    struct PreparedPage {
        int SourcePage = 0;
        std::vector<RecordedObject> Objects;
    };
    struct SourcePage {
        std::unique_ptr<TfrxReportPage> Page;
        std::map<std::string, TfrxComponent*> ByAlias;
    };

    RecordedObject Record(const TfrxComponent& object) const;
    std::unique_ptr<TfrxComponent> Rebuild(const RecordedObject& recorded,
                                           const SourcePage& source) const;
    std::string NewAlias(const TfrxComponent& object);
    int SourceIndexOf(const TfrxReportPage& page) const;
    void SetTotalPages(TfrxReportPage& page) const;

    TfrxReport& m_report;
    std::vector<SourcePage> m_sourcePages;
    std::map<const TfrxReportPage*, int> m_sourceOfPage;
    std::map<const TfrxComponent*, std::string> m_aliasOfTemplate;
    std::map<std::string, bool> m_aliases;
    std::vector<PreparedPage> m_pages;
    int m_curPage = -1;
    bool m_adding = false;
    // Most recently used first.
    std::list<std::pair<int, std::unique_ptr<TfrxReportPage>>> m_cache;
};

} // namespace cf
