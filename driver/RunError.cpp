// Making, showing and printing the error value of a run.
#include "driver/RunError.h"

#include "driver/RecordText.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "report/TfrxReport.h"

namespace cf {
namespace {

// A line and the line end of the error box (CR LF); the console takes LF.
void AddLine(std::string& out, const std::string& line, const char* end) {
    out += line;
    out += end;
}

std::string BoxLines(const RunError& error, const char* end) {
    std::string out;
    AddLine(out, frxGet(ResourceKey::ErrorIntro), end);
    for (const std::string& message : error.Messages)
        AddLine(out, message, end);
    return out;
}

} // namespace

std::string RunError::BoxText() const {
    return BoxLines(*this, "\r\n");
}

std::string RunError::ConsoleText() const {
    std::string out;
    if (!RecordFile.empty()) out = PrintableForTerminal(RecordFile) + ": ";
    if (Stage == RunStage::Preparation) {
        out += "preparation failed\n" + PrintableForTerminal(BoxLines(*this, "\n"), true);
        out.pop_back();
        return out;
    }
    for (size_t i = 0; i < Messages.size(); ++i)
        out += (i ? "; " : "") + PrintableForTerminal(Messages[i]);
    return out;
}

RunError PreparationError(TfrxReport& report) {
    RunError error;
    error.Stage = RunStage::Preparation;
    error.Messages = report.Errors().Lines();
    return error;
}

RunError ExportError(std::string message) {
    RunError error;
    error.Stage = RunStage::Export;
    error.Messages.push_back(std::move(message));
    return error;
}

void ShowRunError(const RunError& error) {
    TApplication::Instance().MessageBox().Show(error.BoxText(), frxGet(ResourceKey::ErrorCaption),
                                               MessageIcon::Error, MessageButtons::Ok,
                                               MessageResult::Ok);
}

} // namespace cf
