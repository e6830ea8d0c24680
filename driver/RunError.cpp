// Making, showing and printing the error value of a run.
#include "driver/RunError.h"

#include "driver/RecordText.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "report/TfrxReport.h"

namespace cf {

std::string RunError::BoxText() const {
    return ErrorBoxText(Messages);
}

// For example, RecordFile "a.txt" and an export with messages "x" and "y" give "a.txt: x; y".
std::string RunError::ConsoleText() const {
    std::string out;
    if (!RecordFile.empty()) out = PrintableForTerminal(RecordFile) + ": ";
    // A preparation puts the intro line and each message on lines of their own; every other stage
    // joins its messages with "; " on one line.
    if (Stage == RunStage::Preparation) {
        // The box's lines, each on a line of its own.
        std::string lines = frxGet(ResourceKey::ErrorIntro);
        for (const std::string& message : Messages)
            lines += "\n" + message;
        out += "preparation failed\n" + PrintableForTerminal(lines, true);
        return out;
    }
    for (size_t i = 0; i < Messages.size(); ++i)
        out += (i ? "; " : "") + PrintableForTerminal(Messages[i]);
    return out;
}

// The messages are copied from the report's error list at this moment; RecordFile and RecordLine
// stay empty for the caller to fill.
RunError PreparationError(TfrxReport& report) {
    RunError error;
    error.Stage = RunStage::Preparation;
    error.Messages = report.Errors().Lines();
    return error;
}

// The error has exactly one message, the one given.
RunError ExportError(std::string message) {
    RunError error;
    error.Stage = RunStage::Export;
    error.Messages.push_back(std::move(message));
    return error;
}

// The box offers only Ok, and Ok is also the result it reports.
void ShowRunError(const RunError& error) {
    TApplication::Instance().MessageBox().Show(error.BoxText(), frxGet(ResourceKey::ErrorCaption),
                                               MessageIcon::Error, MessageButtons::Ok,
                                               MessageResult::Ok);
}

} // namespace cf
