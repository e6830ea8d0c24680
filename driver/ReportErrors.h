// While it lives, the report collects its errors without showing them.
#pragma once

#include "report/TfrxReport.h"

namespace cf {

// The preparation and the export put their messages in the report's error list and, as the
// report's NewSilentMode says, show them in the error box. At the run's boundary the list becomes
// the run's error (RunError), which the GUI shows and the batch front end prints: while this
// lives, the report shows nothing itself.
class ReportErrorsCollected {
public:
    explicit ReportErrorsCollected(TfrxReport& report)
        : m_report(report), m_mode(report.EngineOptions.NewSilentMode) {
        report.EngineOptions.NewSilentMode = simSilent;
    }
    ~ReportErrorsCollected() { m_report.EngineOptions.NewSilentMode = m_mode; }
    ReportErrorsCollected(const ReportErrorsCollected&) = delete;
    ReportErrorsCollected& operator=(const ReportErrorsCollected&) = delete;

private:
    TfrxReport& m_report;
    TfrxSilentMode m_mode;
};

} // namespace cf
