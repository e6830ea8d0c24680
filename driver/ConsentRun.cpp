// The run sequence of the consent form.
#include "driver/ConsentRun.h"

#include "driver/RecordLine.h"
#include "driver/RecordText.h"
#include "driver/Tdm.h"
#include "platform/DrivePath.h"
#include "platform/TextModeFile.h"

namespace cf {

std::string OutputFileName(const std::string& guarantorName) {
    std::string name = guarantorName;
    for (char& c : name)
        if (c == '\\' || c == '/') c = '_';
    return std::string(kOutputDir) + "\\Halvor_" + name + ".pdf";
}

void PrepareRecordLine(Tdm& dm, const std::string& line) {
    const int fields = CountFields(line, ';');
    TfrxReport& report = dm.Report();
    report.Variables.Clear();
    for (int i = 1; i <= fields; ++i) {
        TfrxVariable& variable = report.Variables.Add();
        variable.Name = "param" + std::to_string(i);
        variable.Value = Variant(QuoteField(FieldAt(line, ';', i)));
    }
    report.PrepareReport(true);
    dm.PdfExport().FileName = OutputFileName(FieldAt(line, ';', 2));
}

bool LoadRecordFile(Tdm& dm, const std::string& recordFile) {
    std::unique_ptr<TextModeFile> file = TextModeFile::Open(recordFile);
    if (!file) return false;
    const std::string line = ReadRecordText(*file);
    file.reset();
    PrepareRecordLine(dm, line);
    if (!DirectoryExists(kOutputDir)) CreateDir(kOutputDir);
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
