// The run sequence of the consent form.
#include "driver/ConsentRun.h"

#include "driver/RecordLine.h"
#include "driver/ReportErrors.h"
#include "driver/Tdm.h"
#include "platform/CodePage.h"
#include "platform/DrivePath.h"

#include <string_view>
#include <unistd.h>

namespace cf {

std::string PresetFileName(const std::string& guarantorName, std::size_t limit,
                           std::string_view suffix) {
    static constexpr std::string_view prefix = "Halvor_";
    const bool utf8 = AnsiCodePage() == "UTF-8";
    std::string name(prefix);
    name.reserve(prefix.size() + guarantorName.size() + suffix.size());
    for (std::size_t i = 0; i < guarantorName.size(); ++i) {
        const auto c = static_cast<unsigned char>(guarantorName[i]);
        // Path separators, C0 controls and DEL each become "_", so the name stays one file inside
        // the output folder.
        if (c == '\\' || c == '/' || c < 0x20 || c == 0x7F) {
            name += '_';
        } else if (utf8 && c == 0xC2 && i + 1 < guarantorName.size() &&
                   static_cast<unsigned char>(guarantorName[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(guarantorName[i + 1]) <= 0x9F) {
            // In UTF-8 a C1 control is the two bytes C2 80..9F. Both bytes become one "_", and i
            // steps past the second byte.
            name += '_'; // U+0080 to U+009F
            ++i;
        } else {
            name += static_cast<char>(c);
        }
    }
    // Shortened only when too long and when the limit leaves room beyond prefix and suffix;
    // otherwise the name is returned whole. Example: limit 20 with ".pdf" and a 15-byte guarantor
    // gives 22 + 4 > 20, so keep = 16.
    if (name.size() + suffix.size() > limit && limit > prefix.size() + suffix.size()) {
        std::size_t keep = limit - suffix.size();
        // name[keep] is the first byte cut off. While it is a UTF-8 continuation byte (10xxxxxx),
        // keep moves back to the letter's first byte, so the letter is dropped whole; keep never
        // goes below the prefix.
        while (utf8 && keep > prefix.size() &&
               (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep; // back to the first byte of the letter that does not fit
        name.resize(keep);
    }
    return name + std::string(suffix);
}

std::size_t FileNameLimit(const std::string& hostFolder) {
    // pathconf gives -1 on an error or when there is no limit, and then 255 is used.
    const long limit = ::pathconf(hostFolder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string OutputFileName(const std::string& guarantorName, const char* extension) {
    return std::string(kOutputDir) + "\\" +
           PresetFileName(guarantorName, FileNameLimit(MapDrivePath(kOutputDir)), extension);
}

std::optional<RunError> PrepareRecord(Tdm& dm, const ConsentRecord& record) {
    // Every field of the line is a variable, also beyond the three the record names.
    const int fields = CountFields(record.Line, kFieldSeparator);
    TfrxReport& report = dm.Report();
    // Clearing first keeps the fields of an earlier, longer record from lingering when the data
    // module is reused.
    report.Variables.Clear();
    for (int i = 1; i <= fields; ++i) {
        TfrxVariable& variable = report.Variables.Add();
        variable.Name = "param" + std::to_string(i);
        variable.Value = Variant(QuoteField(FieldAt(record.Line, kFieldSeparator, i)));
    }
    {
        // The scope ends before the file name is set and before the error list is read.
        const ReportErrorsCollected collected(report);
        report.PrepareReport(true);
    }
    // The file name is preset even when the preparation failed.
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
        // A record error carries no record line, and no folder is created for it.
        error = RunError{RunStage::Record, recordFile, {}, {RecordFileMessage(problem)}};
        return error;
    }
    error = PrepareRecord(dm, *record);
    if (error) error->RecordFile = recordFile;
    // The folder is created after the preparation, and also when the preparation failed.
    if (!DirectoryExists(kOutputDir)) CreateDir(kOutputDir);
    return error;
}

bool LoadRecordFile(Tdm& dm, const std::string& recordFile) {
    const std::optional<RunError> error = PrepareRecordFile(dm, recordFile);
    // Only a record file that gives no record returns false; a preparation error is shown and the
    // run goes on.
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
    // The data module is destroyed before the exit code is returned.
    dm.reset();
    return 0;
}

} // namespace cf
