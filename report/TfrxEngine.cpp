// Running the report pages: page-level objects in an invisible band, stretched and stored.
#include "report/TfrxEngine.h"

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "report/TfrxBand.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "report/TfrxStretcheable.h"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// Pages one form may take at most; a text that long is cut there.
constexpr int kMaxContinuationPages = 1000;

// Returns the bottom edge of the lowest object, measured from the band's top. An empty list gives
// 0, so an empty band never counts as reaching past the page.
Extended LowestBottom(const std::vector<TfrxComponent*>& objects) {
    Extended lowest = 0;
    for (const TfrxComponent* object : objects)
        lowest = std::max(lowest, object->Top() + object->Height());
    return lowest;
}

// Returns true only when the two horizontal spans share some width. Spans that merely touch do not
// overlap: a at 0..10 and b at 10..20 gives false.
bool OverlapHorizontally(const TfrxComponent& a, const TfrxComponent& b) {
    return a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width();
}

} // namespace

// Only adds messages to the report's error list; Run checks that list afterwards and refuses to
// start when it is not empty. Pages that are not report pages are skipped.
void TfrxEngine::CheckDesign() {
    // Bands and data sets are not supported: a design holding them gets an error rather than a
    // silently wrong page.
    for (TfrxPage* page : m_report.Pages()) {
        auto* reportPage = dynamic_cast<TfrxReportPage*>(page);
        if (!reportPage) continue;
        for (TfrxComponent* object : reportPage->Objects())
            if (dynamic_cast<TfrxBand*>(object))
                m_report.Errors().Add("Band " + object->Name +
                                      " is not supported: objects must "
                                      "lie directly on the page");
        if (!reportPage->DataSetName.empty())
            m_report.Errors().Add("Page " + reportPage->Name +
                                  " uses a data set, which is not "
                                  "supported");
    }
}

// The store is initialized before the design check, so a failed start still goes through
// Initialize but returns before the guard below exists and never reaches Finish.
bool TfrxEngine::Run() {
    TfrxPreviewPages& store = m_report.PreviewPages();
    store.Initialize();
    // Date and time come from one clock reading, so StartDate and StartTime describe the same
    // moment.
    const LocalDateTime now = LocalNow();
    m_startDate = DateTimeValue{now.Date};
    m_startTime = DateTimeValue{now.Time};
    m_running = true;
    CheckDesign();
    // m_running is cleared by hand here because the Finally guard is not built yet. The listener
    // is told only when one is set.
    if (!m_report.Errors().Empty()) {
        m_running = false;
        if (m_report.ProgressListener) m_report.ProgressListener->EngineStartFailed();
        return false;
    }
    // The guard runs Finish and clears m_running both on normal return and when a page throws,
    // since Run lets page errors propagate.
    struct Finally {
        TfrxEngine& Engine;
        ~Finally() {
            Engine.m_report.PreviewPages().Finish();
            Engine.m_running = false;
        }
    } finally{*this};

    // Every report page is registered as a source before any page runs, including invisible ones,
    // which are registered but never run.
    for (TfrxPage* page : m_report.Pages())
        if (auto* reportPage = dynamic_cast<TfrxReportPage*>(page))
            store.AddSourcePage(*reportPage);

    m_finalPass = true;
    // TotalPages reads 0 while pages run and gets the store's count only after the loop. It is
    // still set when Terminated stops the loop early.
    m_totalPages = 0;
    store.BeginPass();
    for (TfrxPage* page : m_report.Pages()) {
        if (m_report.Terminated) break;
        auto* reportPage = dynamic_cast<TfrxReportPage*>(page);
        if (reportPage && reportPage->Visible()) RunPage(*reportPage);
    }
    m_totalPages = store.Count();
    return true;
}

void TfrxEngine::RunPage(TfrxReportPage& page) {
    // Each design page is produced PageCount times, and Terminated is checked before each copy.
    // When PrintIfEmpty is false the loop still counts through the copies but produces none.
    for (int copy = 0; copy < page.PageCount && !m_report.Terminated; ++copy) {
        // Without bands the page is shown only when empty pages print.
        if (!m_report.EngineOptions.PrintIfEmpty) continue;
        StartPage(page);
        ShowPageObjects(page);
    }
}

// m_page is kept so that ContinueOnNewPages can start further pages from the same design page. The
// printable size is the paper minus the margins, scaled by fr01cm. PageNo is 1-based, from the
// store's CurPage.
void TfrxEngine::StartPage(TfrxReportPage& page) {
    m_page = &page;
    m_pageHeight = (page.PaperHeight() - page.TopMargin - page.BottomMargin) * fr01cm;
    m_pageWidth = (page.PaperWidth() - page.LeftMargin - page.RightMargin) * fr01cm;
    m_curY = 0;
    m_report.PreviewPages().AddPage(page);
    m_pageNo = m_report.PreviewPages().CurPage() + 1;
}

// Objects that are bands are left out here; CheckDesign has already reported them as errors.
void TfrxEngine::ShowPageObjects(TfrxReportPage& page) {
    TfrxNullBand band;
    band.SetBounds(0, 0, m_pageWidth, m_pageHeight);
    for (TfrxComponent* object : page.Objects())
        if (!dynamic_cast<TfrxBand*>(object)) band.LendObject(object);
    // The guard gives the lent objects back even when ShowBand throws, so the design page keeps
    // its objects.
    struct Return {
        TfrxNullBand& Band;
        ~Return() { Band.ReturnLentObjects(); }
    } giveBack{band};
    // m_curY is restored afterwards, so the band's height added in ShowBand does not stay on the
    // page position.
    Extended savedY = m_curY;
    ShowBand(band);
    m_curY = savedY;
}

void TfrxEngine::ShowBand(TfrxBand& band) {
    // prepared counts from the start of the list, including objects without BeforePrint. The
    // AfterPrint loops can therefore use it as an index bound into Objects().
    int prepared = 0; // objects whose BeforePrint ran and so need AfterPrint
    try {
        Stretch(band, prepared);
        // Only a null band whose objects, after stretching, reach past the page height is split
        // across pages. Every other band is added whole.
        if (dynamic_cast<TfrxNullBand*>(&band) && LowestBottom(band.Objects()) > m_pageHeight)
            ContinueOnNewPages(band);
        else
            m_report.PreviewPages().AddObject(band);
        m_curY += band.Height();
    } catch (...) {
        // On error, AfterPrint runs for each prepared object before rethrowing, so every
        // BeforePrint already made is paired.
        for (int i = 0; i < prepared; ++i)
            if (auto* rc =
                    dynamic_cast<TfrxReportComponent*>(band.Objects()[static_cast<size_t>(i)]))
                rc->AfterPrint();
        throw;
    }
    for (int i = 0; i < prepared; ++i)
        if (auto* rc = dynamic_cast<TfrxReportComponent*>(band.Objects()[static_cast<size_t>(i)]))
            rc->AfterPrint();
}

void TfrxEngine::Stretch(TfrxBand& band, int& prepared) {
    const auto& objects = band.Objects();
    bool grew = false;
    // Heights from the previous band are dropped, so TextHeight gives 0 for any object not
    // measured in this band.
    m_textHeights.clear();
    for (TfrxComponent* object : objects) {
        auto* rc = dynamic_cast<TfrxReportComponent*>(object);
        // Non-report components still count as prepared, which keeps prepared usable as an index
        // into Objects().
        if (!rc) {
            ++prepared;
            continue;
        }
        m_report.CurObject = object->Name;
        rc->BeforePrint();
        ++prepared;
        // In an invisible band BeforePrint has still run, so AfterPrint pairs with it, but no data
        // is fetched and nothing stretches.
        if (!band.Visible()) continue;
        if (object->Visible()) rc->GetData();
        auto* stretcheable = dynamic_cast<TfrxStretcheable*>(object);
        // Objects only grow, never shrink. For example, height 20 with CalcHeight 35 gives
        // ShiftAmount 15 and height 35; a text measuring 12 keeps height 20 with ShiftAmount 0.
        if (object->Visible() && stretcheable && stretcheable->StretchMode != smDontStretch) {
            Extended h = stretcheable->CalcHeight();
            m_textHeights[object] = h;
            if (h > object->Height()) {
                rc->ShiftAmount = h - object->Height();
                object->SetHeight(h);
                grew = true;
            } else {
                rc->ShiftAmount = 0;
            }
        }
    }
    // Consider a grown object at top 10, designed height 20, grown by 15. Objects with top at or
    // below 30 are candidates: smAlways moves them by 15, and smWhenOverlapped moves them only if
    // they share width. An object below several grown ones collects each of their shifts.
    if (grew) {
        // Objects below a grown one move down by its growth, as their ShiftMode allows.
        for (TfrxComponent* grown : objects) {
            auto* g = dynamic_cast<TfrxReportComponent*>(grown);
            if (!g || g->ShiftAmount <= 0) continue;
            for (TfrxComponent* other : objects) {
                auto* view = dynamic_cast<TfrxView*>(other);
                if (!view || other == grown ||
                    other->Top() < grown->Top() + grown->Height() - g->ShiftAmount)
                    continue;
                bool overlaps = other->Left() < grown->Left() + grown->Width() &&
                                grown->Left() < other->Left() + other->Width();
                if (view->ShiftMode == smAlways ||
                    (view->ShiftMode == smWhenOverlapped && overlaps))
                    other->SetTop(other->Top() + g->ShiftAmount);
            }
        }
        // Uncover then handles the views that stayed put but now lie under the grown text.
        Uncover(objects);
    }
    Extended lowest = 0;
    for (TfrxComponent* object : objects)
        if (object->Top() + object->Height() > lowest) lowest = object->Top() + object->Height();
    // The band follows its content's height only when Stretched; otherwise it keeps its own
    // height.
    if (band.Stretched) band.SetHeight(lowest);
    // smMaxHeight objects reach down to the lowest bottom: top 10 with a lowest bottom of 80 gives
    // height 70.
    for (TfrxComponent* object : objects) {
        auto* stretcheable = dynamic_cast<TfrxStretcheable*>(object);
        if (stretcheable && stretcheable->StretchMode == smMaxHeight)
            object->SetHeight(lowest - object->Top());
    }
}

Extended TfrxEngine::TextHeight(const TfrxComponent* object) const {
    const auto it = m_textHeights.find(object);
    return it == m_textHeights.end() ? 0 : it->second;
}

// An object that does not shift stays where the design put it while the grown text above it
// ends above it. When the text reaches it, it moves down (with everything below it) so that it
// starts below the text with the gap the design has between the two.
void TfrxEngine::Uncover(const std::vector<TfrxComponent*>& objects) {
    // Example: grown top 10, designed height 20, text height 35 gives designedBottom 30 and
    // textBottom 45. A view at top 35 that shares width is covered, so it and every object at or
    // below 35 move down 15.
    for (TfrxComponent* grown : objects) {
        auto* g = dynamic_cast<TfrxReportComponent*>(grown);
        if (!g || g->ShiftAmount <= 0) continue;
        const Extended designedBottom = grown->Top() + grown->Height() - g->ShiftAmount;
        const Extended textBottom = grown->Top() + TextHeight(grown);
        TfrxComponent* covered = nullptr;
        for (TfrxComponent* other : objects) {
            if (other == grown || !dynamic_cast<TfrxView*>(other)) continue;
            // Only views whose top lies in the band between the designed bottom and the text
            // bottom are hit. Views starting at or below the text's end are already clear.
            if (other->Top() < designedBottom || other->Top() >= textBottom) continue;
            if (!OverlapHorizontally(*grown, *other)) continue;
            // The topmost covered view is chosen, so a single shift is applied from it downward.
            if (!covered || other->Top() < covered->Top()) covered = other;
        }
        if (!covered) continue;
        const Extended from = covered->Top();
        const Extended shift = textBottom - designedBottom;
        for (TfrxComponent* other : objects)
            if (other != grown && other->Top() >= from) other->SetTop(other->Top() + shift);
    }
}

// The guard returns the lent objects to their owner even if AddObject throws.
void TfrxEngine::AddPageObjects(const std::vector<TfrxComponent*>& objects) {
    TfrxNullBand band;
    band.SetBounds(0, 0, m_pageWidth, m_pageHeight);
    for (TfrxComponent* object : objects)
        band.LendObject(object);
    struct Return {
        TfrxNullBand& Band;
        ~Return() { Band.ReturnLentObjects(); }
    } giveBack{band};
    m_report.PreviewPages().AddObject(band);
}

void TfrxEngine::ContinueOnNewPages(TfrxBand& band) {
    // Works on a local copy of the object list, which each turn replaces with the objects carried
    // to the next page.
    std::vector<TfrxComponent*> objects = band.Objects();
    // Each turn fills one page; pages counts them, up to kMaxContinuationPages.
    for (int pages = 1;; ++pages) {
        // The memo whose text crosses the page's end.
        TfrxCustomMemoView* memo = nullptr;
        // Picks the first memo in list order whose top is on the page and whose measured text ends
        // past the page.
        for (TfrxComponent* object : objects) {
            auto* m = dynamic_cast<TfrxCustomMemoView*>(object);
            if (m && m->Top() < m_pageHeight && m->Top() + TextHeight(m) > m_pageHeight) {
                memo = m;
                break;
            }
        }
        // Stops when no memo crosses the end, when everything fits, or at the page cap. Whatever
        // is left is then added as it is, cut by the page edge.
        if (!memo || LowestBottom(objects) <= m_pageHeight || pages >= kMaxContinuationPages) {
            AddPageObjects(objects);
            return;
        }
        // The text's end is read before the memo is cut; it places the objects carried below the
        // text.
        const Extended textBottom = memo->Top() + TextHeight(memo);
        memo->SetHeight(m_pageHeight - memo->Top());
        // FirstParaBreak is read before InitPart, so it can be handed to LastParaBreak.
        const bool continuesParagraph = memo->FirstParaBreak;
        memo->InitPart();
        memo->LastParaBreak = continuesParagraph; // DrawPart passes it on to FirstParaBreak
        // The whole text is saved so it can be restored or moved whole when this page keeps
        // nothing of it.
        const std::u16string whole = memo->Text();
        memo->DrawPart();
        std::u16string rest = memo->RemainingPart();
        // The kept part counts as nothing when it is empty or holds only spaces, CR and LF.
        const bool keptNothing = memo->Text().find_first_not_of(u" \r\n") == std::u16string::npos;
        if (keptNothing) {
            // A memo already at top 0 would not fit better on a new page, so the loop ends here
            // instead of running on.
            if (memo->Top() <= 0) {
                // Not even one line fits on a page: the text stays whole, cut by the page.
                memo->SetText(whole);
                AddPageObjects(objects);
                return;
            }
            // Otherwise the memo is left off this page and its whole text starts the next one.
            rest = whole; // the text starts on the next page
        }
        // Objects starting above the page end stay on this page; those starting at or past it go
        // to the next one.
        std::vector<TfrxComponent*> here, below;
        for (TfrxComponent* object : objects) {
            if (object == memo) {
                if (!keptNothing) here.push_back(object);
            } else {
                (object->Top() < m_pageHeight ? here : below).push_back(object);
            }
        }
        AddPageObjects(here);
        if (rest.empty() && below.empty()) return;

        // Each continuation page comes from the same design page.
        StartPage(*m_page);
        Extended restBottom = 0;
        objects.clear();
        if (!rest.empty()) {
            memo->SetText(rest);
            memo->FirstParaBreak = memo->LastParaBreak;
            memo->LastParaBreak = false;
            memo->SetTop(0);
            memo->SetHeight(m_pageHeight);
            // The rest is measured against a full page, and its height is stored in m_textHeights
            // for the next turn. A rest measuring 1500 on a page 1000 high makes the memo cross
            // the end again.
            restBottom = memo->CalcHeight();
            memo->SetHeight(restBottom);
            m_textHeights[memo] = restBottom;
            objects.push_back(memo);
        }
        // What lay below the text keeps its distance from the text's end.
        for (TfrxComponent* object : below) {
            // Example: textBottom 1300, object top 1320 and restBottom 400 give a new top of 420,
            // keeping the 20 gap.
            object->SetTop(object->Top() - textBottom + restBottom);
            objects.push_back(object);
        }
    }
}

} // namespace cf
