// Printing prepared pages on a QPrinter through the canvas (vector text, the page at its paper).
#pragma once

#include <QPageLayout>

class QPrinter;

namespace cf {

class TfrxReport;
class TfrxReportPage;

// The printer layout a page asks for: its paper size and orientation, no printer margins (the
// report's own margins are part of the page).
QPageLayout PageLayoutOf(const TfrxReportPage& page);

// Prints the pages fromPage..toPage (1-based, inclusive; 0 and 0 for all) of the report's
// prepared pages on `printer`, which must not be printing yet. Each page is drawn at its own
// size at the printer's paper corner, shrunk only when the printer's paper is smaller. Sends
// the report's printing progress; a cancel there (the report's Terminated flag) stops after
// the page being printed. Raises cf::Exception when the printer cannot be started.
void PrintPreparedPages(TfrxReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

} // namespace cf
