// The run sequence of the consent form.
#include "driver/ConsentRun.h"

#include "driver/RecordLine.h"
#include "driver/ReportErrors.h"
#include "driver/Tdm.h"
#include "platform/DrivePath.h"

namespace cf {

std::string OutputFileName(const std::string& guarantorName, const char* extension) {
    std::string name = guarantorName;
    for (char& c : name)
        if (c == '\\' || c == '/') c = '_';
    return std::string(kOutputDir) + "\\Halvor_" + name + extension;
}

std::optional<RunError> PrepareRecord(Tdm& dm, const ConsentRecord& record) {
    // Every field of the line is a variable, also beyond the three the record names.
    const int fields = CountFields(record.Line, kFieldSeparator);
    TfrxReport& report = dm.Report();
    report.Variables.Clear();
    for (int i = 1; i <= fields; ++i) {
        TfrxVariable& variable = report.Variables.Add();
        variable.Name = "param" + std::to_string(i);
        variable.Value = Variant(QuoteField(FieldAt(record.Line, kFieldSeparator, i)));
    }
    {
        const ReportErrorsCollected collected(report);
        report.PrepareReport(true);
    }
    dm.PdfExport().FileName = OutputFileName(record.Guarantor);
    if (report.Errors().Empty()) return std::nullopt;
    RunError error = PreparationError(report);
    error.RecordLine = record.Line;
    return error;
}

void PrepareRecordLine(Tdm& dm, const std::string& line) {
    PrepareRecord(dm, ConsentRecord::FromLine(line));
}

std::optional<RunError> PrepareRecordFile(Tdm& dm, const std::string& recordFile) {
    RecordFileProblem problem{};
    const std::optional<ConsentRecord> record = ReadConsentRecord(recordFile, &problem);
    std::optional<RunError> error;
    if (!record) {
        error = RunError{RunStage::Record, recordFile, {}, {RecordFileMessage(problem)}};
        return error;
    }
    error = PrepareRecord(dm, *record);
    if (error) error->RecordFile = recordFile;
    if (!DirectoryExists(kOutputDir)) CreateDir(kOutputDir);
    return error;
}

bool LoadRecordFile(Tdm& dm, const std::string& recordFile) {
    const std::optional<RunError> error = PrepareRecordFile(dm, recordFile);
    if (error && error->Stage == RunStage::Record) return false;
    if (error) ShowRunError(*error);
    return true;
}

bool LoadRecord(Tdm& dm) {
    return LoadRecordFile(dm, kRecordFile);
}

int RunConsentForm(const std::function<void(Tdm&)>& show) {
    std::unique_ptr<Tdm> dm = Tdm::Create();
    if (!LoadRecord(*dm)) return 1;
    if (show)
        show(*dm);
    else
        dm->Report().ShowReport(true);
    dm.reset();
    return 0;
}

} // namespace cf
