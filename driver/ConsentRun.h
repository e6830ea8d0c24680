// One run of the consent form: record file, variables, preparation, file name, preview.
#pragma once

#include "driver/ConsentRecord.h"
#include "driver/RunError.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

class Tdm;

inline constexpr const char* kRecordFile = "C:\\FIR\\N";
inline constexpr const char* kOutputDir = "C:\\Vantory";

// "C:\Vantory\Halvor_" + name + extension; a "\" or "/" in the name becomes "_" so that the file
// always lands in the output folder, and so does a control character (C0, DEL and, in UTF-8,
// C1). A name longer than the output folder's file system takes (PresetFileName) is shortened.
std::string OutputFileName(const std::string& guarantorName, const char* extension = ".pdf");
// The same name without its folder, at most `limit` bytes long: a longer one loses the end of
// the guarantor's name, cut before a whole letter (UTF-8), and keeps the extension.
std::string PresetFileName(const std::string& guarantorName, std::size_t limit,
                           std::string_view extension = ".pdf");
// The longest file name the folder's file system takes (255 when it cannot tell).
std::size_t FileNameLimit(const std::string& hostFolder);

// Fills the variables from the record's line (param1..paramN, one per field, each a quoted script
// literal), prepares the report once and presets the export's file name after the guarantor; the
// output folder is left alone. The report collects the preparation's messages in its error list
// without showing them: a failed preparation gives them as the run's error.
std::optional<RunError> PrepareRecord(Tdm& dm, const ConsentRecord& record);
// The same from a record line (as ReadRecordText gives it); the errors stay in the report's list.
void PrepareRecordLine(Tdm& dm, const std::string& line);

// Reads the record file (a host path, or a drive path such as C:\FIR\N) and prepares the report
// once, then creates the output folder when missing. The error of a file that gives no record
// (nothing else is done) or of the preparation.
std::optional<RunError> PrepareRecordFile(Tdm& dm, const std::string& recordFile);
// The same for the GUI: false when the record file gives no record; a failed preparation is
// shown in the error box.
bool LoadRecordFile(Tdm& dm, const std::string& recordFile);
bool LoadRecord(Tdm& dm); // from C:\FIR\N

// The whole run: creates the data module, loads the record, calls `show` (by default the
// report's ShowReport), destroys the data module. Returns the exit code: 0, or 1 when the
// record file cannot be opened.
int RunConsentForm(const std::function<void(Tdm&)>& show = {});

} // namespace cf
