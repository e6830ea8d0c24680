// One run of the consent form: record file, variables, preparation, file name, preview.
#pragma once

#include "driver/ConsentRecord.h"

#include <functional>
#include <string>

namespace cf {

class Tdm;

inline constexpr const char* kRecordFile = "C:\\FIR\\N";
inline constexpr const char* kOutputDir = "C:\\Vantory";

// "C:\Vantory\Halvor_" + name + ".pdf"; a "\" or "/" in the name becomes "_" so that the file
// always lands in the output folder.
std::string OutputFileName(const std::string& guarantorName);

// Fills the data module from the record file and prepares the report once, creates the output
// folder when missing and presets the export's file name. False (and nothing else done) when
// the record file cannot be opened.
bool LoadRecord(Tdm& dm);
// The same from another record file (a host path, or a drive path such as C:\FIR\N).
bool LoadRecordFile(Tdm& dm, const std::string& recordFile);
// Fills the variables from the record's line (param1..paramN, one per field, each a quoted script
// literal), prepares the report once and presets the export's file name after the guarantor; the
// output folder is left alone.
void PrepareRecord(Tdm& dm, const ConsentRecord& record);
// The same from a record line (as ReadRecordText gives it).
void PrepareRecordLine(Tdm& dm, const std::string& line);

// The whole run: creates the data module, loads the record, calls `show` (by default the
// report's ShowReport), destroys the data module. Returns the exit code: 0, or 1 when the
// record file cannot be opened.
int RunConsentForm(const std::function<void(Tdm&)>& show = {});

} // namespace cf
