// Storing prepared pages compactly and rebuilding them as report page trees.
#include "report/TfrxPreviewPages.h"

#include "platform/Exception.h"
#include "report/ClassRegistry.h"
#include "report/TfrxBand.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxReport.h"

#include <cctype>
#include <cmath>

namespace cf {
namespace {

// Components without csPreviewVisible are never copied into a source page or recorded in a
// prepared page.
bool IsPreviewVisible(const TfrxComponent& c) { return c.ComponentStyle.Contains(csPreviewVisible); }

} // namespace

TfrxPreviewPages::TfrxPreviewPages(TfrxReport& report) : m_report(report) {}
TfrxPreviewPages::~TfrxPreviewPages() = default;

void TfrxPreviewPages::Clear() {
    m_sourcePages.clear();
    m_sourceOfPage.clear();
    m_aliasOfTemplate.clear();
    m_aliases.clear();
    m_pages.clear();
    m_cache.clear();
    Outline.clear();
    // A current page of -1 means the store is empty. Because m_aliases is emptied too, later
    // aliases can reuse numbers.
    m_curPage = -1;
}

// An alias is a one-letter prefix plus a number. The prefix is "b" for bands, otherwise the
// lower-cased first letter of BaseName, or "o" when BaseName is empty.
std::string TfrxPreviewPages::NewAlias(const TfrxComponent& object) {
    std::string prefix;
    if (dynamic_cast<const TfrxBand*>(&object)) {
        prefix = "b";
    } else {
        std::string base = object.BaseName();
        prefix = base.empty() ? "o" : std::string(1, static_cast<char>(std::tolower(
                                                        static_cast<unsigned char>(base[0]))));
    }
    auto taken = [&](int n) { return m_aliases.count(prefix + std::to_string(n)) > 0; };
    // Halve from 10000 while the number is free, then count up to the first free number.
    int n = 10000;
    while (!taken(n) && n > 1) n /= 2;
    while (taken(n)) ++n;
    std::string alias = prefix + std::to_string(n);
    // Only the presence of a key in m_aliases is checked; the bool value is not read.
    m_aliases[alias] = true;
    return alias;
}

void TfrxPreviewPages::AddSourcePage(TfrxReportPage& page) {
    SourcePage source;
    // The page is cloned with false, and its children are added one by one by the copier below.
    source.Page.reset(static_cast<TfrxReportPage*>(
        CloneComponent(page, false).release()));
    // Copy the objects below the page, linking each template object with its copy.
    struct Copier {
        TfrxPreviewPages& Store;
        SourcePage& Source;
        void CopyChildren(const TfrxComponent& from, TfrxComponent& to) {
            for (TfrxComponent* child : from.Objects()) {
                if (!IsPreviewVisible(*child)) continue;
                std::unique_ptr<TfrxComponent> copy = CloneComponent(*child, false);
                if (auto* view = dynamic_cast<TfrxView*>(copy.get())) {
                    // Memo copies lose their dataset and field in the source copy.
                    if (dynamic_cast<TfrxCustomMemoView*>(view)) {
                        view->DataSetName.clear();
                        view->DataField.clear();
                    }
                }
                std::string alias = Store.NewAlias(*child);
                copy->Alias = alias;
                // Both the template object and its copy carry the alias. Record finds the copy
                // through m_aliasOfTemplate by template pointer, and Finish clears that map.
                child->Alias = alias;
                Store.m_aliasOfTemplate[child] = alias;
                TfrxComponent* raw = to.AddChild(std::move(copy));
                Source.ByAlias[alias] = raw;
                // Recursing with the new copy as parent keeps the template's nesting in the source
                // page.
                CopyChildren(*child, *raw);
            }
        }
    } copier{*this, source};
    copier.CopyChildren(page, *source.Page);
    // AddPage finds the source copy through this map by template pointer. AddSourcePage must
    // therefore run for a page before AddPage does, or SourceIndexOf throws.
    m_sourceOfPage[&page] = static_cast<int>(m_sourcePages.size());
    m_sourcePages.push_back(std::move(source));
}

int TfrxPreviewPages::SourceIndexOf(const TfrxReportPage& page) const {
    auto it = m_sourceOfPage.find(&page);
    if (it == m_sourceOfPage.end())
        throw Exception("Page " + page.Name + " has no source copy in the prepared pages");
    return it->second;
}

void TfrxPreviewPages::AddPage(TfrxReportPage& page) {
    ++m_curPage;
    // A prepared page is appended only after Initialize. Otherwise AddPage just sets the current
    // page to the last one. Progress reports the new page count.
    if (m_adding) {
        PreparedPage prepared;
        prepared.SourcePage = SourceIndexOf(page);
        m_pages.push_back(std::move(prepared));
        m_report.InternalOnProgress(TfrxProgressType::ptRunning, Count());
    }
    m_curPage = Count() - 1;
}

void TfrxPreviewPages::AddPreparedPage(const TfrxReportPage& page) {
    // The page's objects become the source copies; the prepared page refers to each by its
    // alias without differences, so rebuilding gives back the same objects, names included.
    SourcePage source;
    source.Page.reset(static_cast<TfrxReportPage*>(
        CloneComponent(page, true, IsPreviewVisible).release()));
    struct Linker {
        TfrxPreviewPages& Store;
        SourcePage& Source;
        // Each copy gets a fresh alias and a record with no properties, so rebuilding it changes
        // nothing. Children that are not Visible stay in the source copy but are not recorded.
        RecordedObject Link(TfrxComponent& copy) {
            RecordedObject recorded;
            recorded.Alias = Store.NewAlias(copy);
            copy.Alias = recorded.Alias;
            Source.ByAlias[recorded.Alias] = &copy;
            for (TfrxComponent* child : copy.Objects())
                if (child->Visible()) recorded.Children.push_back(Link(*child));
            return recorded;
        }
    } linker{*this, source};
    PreparedPage prepared;
    // This is the size before the push below, so it is the index of the source page pushed there.
    prepared.SourcePage = static_cast<int>(m_sourcePages.size());
    for (TfrxComponent* object : source.Page->Objects())
        if (object->Visible()) prepared.Objects.push_back(linker.Link(*object));
    m_sourcePages.push_back(std::move(source));
    m_pages.push_back(std::move(prepared));
    m_curPage = Count() - 1;
}

std::string TfrxPreviewPages::AliasOf(const TfrxComponent& templateObject) const {
    auto it = m_aliasOfTemplate.find(&templateObject);
    return it == m_aliasOfTemplate.end() ? std::string() : it->second;
}

TfrxPreviewPages::RecordedObject TfrxPreviewPages::Record(const TfrxComponent& object) const {
    RecordedObject r;
    std::string alias = AliasOf(object);
    // Objects are compared with the source page of the last prepared page, so AddObject must
    // follow the AddPage of the page the object belongs to.
    const SourcePage* source =
        m_pages.empty() ? nullptr : &m_sourcePages[static_cast<size_t>(m_pages.back().SourcePage)];
    const TfrxComponent* copy = nullptr;
    if (!alias.empty() && source) {
        auto it = source->ByAlias.find(alias);
        if (it != source->ByAlias.end()) copy = it->second;
    }
    // An object with a linked copy is stored as its alias plus only the properties that differ.
    // Any other object is stored as its class name plus all of its properties.
    if (copy) {
        r.Alias = alias;
        r.Properties = DiffProperties(object, *copy);
    } else {
        r.ClassName = object.ClassName();
        r.Properties = AllProperties(object);
    }
    for (const TfrxComponent* child : object.Objects())
        if (IsPreviewVisible(*child) && child->Visible()) r.Children.push_back(Record(*child));
    return r;
}

void TfrxPreviewPages::AddObject(TfrxComponent& object) {
    if (m_pages.empty()) throw Exception("An object was added before any prepared page");
    if (!IsPreviewVisible(object) || !object.Visible()) return;
    m_pages.back().Objects.push_back(Record(object));
    // The last page's cached rebuild is now stale. It is dropped, so the next GetPage for that
    // index rebuilds it with the new object.
    m_cache.remove_if([this](const auto& e) { return e.first == Count() - 1; });
}

std::unique_ptr<TfrxComponent> TfrxPreviewPages::Rebuild(const RecordedObject& recorded,
                                                         const SourcePage& source) const {
    std::unique_ptr<TfrxComponent> object;
    if (!recorded.Alias.empty()) {
        // at() throws std::out_of_range for an alias that the source page does not hold.
        object = CloneComponent(*source.ByAlias.at(recorded.Alias), false);
        object->Alias = recorded.Alias;
    } else {
        std::unique_ptr<TPersistentObject> created =
            ClassRegistry::Instance().Get(recorded.ClassName).Create();
        object.reset(static_cast<TfrxComponent*>(created.release()));
    }
    ApplyProperties(*object, recorded.Properties);
    for (const RecordedObject& child : recorded.Children) object->AddChild(Rebuild(child, source));
    return object;
}

// Memos print the page count of the store in their [TotalPages#] macros when they are drawn.
void TfrxPreviewPages::SetTotalPages(TfrxReportPage& page) const {
    // This also runs on cache hits, because the page count can grow after a page was cached.
    for (TfrxComponent* object : page.AllObjects())
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object)) memo->TotalPages = Count();
}

TfrxReportPage* TfrxPreviewPages::GetPage(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == index) {
            // A hit moves to the front. The list therefore runs from most to least recently used,
            // and eviction takes from the back.
            m_cache.splice(m_cache.begin(), m_cache, it);
            SetTotalPages(*m_cache.front().second);
            return m_cache.front().second.get();
        }
    }
    const PreparedPage& prepared = m_pages[static_cast<size_t>(index)];
    const SourcePage& source = m_sourcePages[static_cast<size_t>(prepared.SourcePage)];
    std::unique_ptr<TfrxReportPage> page(
        static_cast<TfrxReportPage*>(CloneComponent(*source.Page, false).release()));
    for (const RecordedObject& recorded : prepared.Objects)
        page->AddChild(Rebuild(recorded, source));
    SetTotalPages(*page);
    m_cache.emplace_front(index, std::move(page));
    // PagesInCache below 1 still keeps one page; with 0, only the page just built stays cached.
    size_t limit = static_cast<size_t>(std::max(1, m_report.PreviewOptions.PagesInCache));
    while (m_cache.size() > limit) m_cache.pop_back();
    return m_cache.front().second.get();
}

std::pair<int, int> TfrxPreviewPages::GetPageSize(int index) {
    TfrxReportPage* page = GetPage(index);
    if (!page) return {0, 0};
    return {static_cast<int>(std::lround(page->Width())),
            static_cast<int>(std::lround(page->Height()))};
}

} // namespace cf
