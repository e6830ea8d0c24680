// The one error value of a run: which record, which stage, what the user is told.
#pragma once

#include <string>
#include <vector>

namespace cf {

class TfrxReport;

// Where a run failed; the values are the batch front end's exit codes.
enum class RunStage : unsigned char {
    Record = 1,      // the record file gives no record
    Preparation = 3, // the report could not be prepared from the record
    Export = 4,      // the prepared report could not be written
};

struct RunError {
    RunStage Stage = RunStage::Export;
    std::string RecordFile; // as given (a host path or a drive path); empty when there is none
    std::string RecordLine; // the record's line, when it was read
    // What the user is told, one line each: the report's error list for a preparation, the
    // export's message, or why the record file gives no record.
    std::vector<std::string> Messages;

    int ExitCode() const { return static_cast<int>(Stage); }

    // The error box's text: "A aparut urmatoarea eroare:" CR LF, then each message and CR LF.
    std::string BoxText() const;
    // The line the batch front end prints for it, without its newline: "RECORD-FILE: " and the
    // message, or for a preparation "RECORD-FILE: preparation failed", the box text following
    // on lines of its own. Control characters of the file's name and of the messages are shown
    // escaped ("\x1B").
    std::string ConsoleText() const;
};

// The error of a preparation: the messages the report collected in its error list.
RunError PreparationError(TfrxReport& report);
// The error of an export (or of anything else that failed while a page was written).
RunError ExportError(std::string message);

// Shows the error in the program's error box (caption "Eroare"), through the application's
// message box: the GUI's when it runs, else standard error.
void ShowRunError(const RunError& error);

} // namespace cf
