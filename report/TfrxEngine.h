// The report engine: runs the report pages once and feeds the prepared-page store.
#pragma once

#include "platform/Variant.h"
#include "report/frxUnits.h"

#include <map>
#include <vector>

namespace cf {

class TfrxBand;
class TfrxComponent;
class TfrxCustomMemoView;
class TfrxReport;
class TfrxReportPage;

class TfrxEngine {
public:
    explicit TfrxEngine(TfrxReport& report) : m_report(report) {}

    // Runs the report; false when it could not start (errors are in the report's error list).
    // Errors raised while pages run propagate to the caller.
    bool Run();

    bool Running() const { return m_running; }
    bool FinalPass() const { return m_finalPass; }
    DateTimeValue StartDate() const { return m_startDate; }
    DateTimeValue StartTime() const { return m_startTime; }
    int TotalPages() const { return m_totalPages; }
    int PageNo() const { return m_pageNo; }
    Extended CurY() const { return m_curY; }
    Extended PageHeight() const { return m_pageHeight; }
    Extended PageWidth() const { return m_pageWidth; }

private:
    void CheckDesign();
    void RunPage(TfrxReportPage& page);
    void StartPage(TfrxReportPage& page);
    void ShowPageObjects(TfrxReportPage& page);
    void ShowBand(TfrxBand& band);
    void Stretch(TfrxBand& band, int& prepared);
    // Moves what a grown object's text now reaches below that text (Stretch).
    void Uncover(const std::vector<TfrxComponent*>& objects);
    // Page-level objects that reach beyond the page: the memo crossing the page's end is split
    // between lines, its rest and everything below it continue on new pages.
    void ContinueOnNewPages(TfrxBand& band);
    // Adds the objects to the current prepared page, in an invisible band at (0, 0).
    void AddPageObjects(const std::vector<TfrxComponent*>& objects);
    // The height of an object's text as the last stretch measured it; 0 when not measured.
    Extended TextHeight(const TfrxComponent* object) const;

    TfrxReport& m_report;
    bool m_running = false;
    bool m_finalPass = false;
    DateTimeValue m_startDate, m_startTime;
    int m_totalPages = 0;
    int m_pageNo = 0;
    Extended m_curY = 0;
    Extended m_pageHeight = 0, m_pageWidth = 0;
    TfrxReportPage* m_page = nullptr; // the report page being run
    std::map<const TfrxComponent*, Extended> m_textHeights;
};

} // namespace cf
