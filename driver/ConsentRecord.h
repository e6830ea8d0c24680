// The record a fund's application writes for one consent form: the fund, the guarantor, the date.
#pragma once

#include <optional>
#include <string>

namespace cf {

inline constexpr char kFieldSeparator = ';';

// One record line, read once: its first three fields by name, and the line itself, whose every
// field becomes a report variable (param1..paramN, see PrepareRecord).
struct ConsentRecord {
    std::string Fund;      // field 1
    std::string Guarantor; // field 2: the name of the form's file
    std::string Date;      // field 3
    std::string Line;      // as read: trimmed, in the system ANSI code page

    // The record of a line as ReadRecordText gives it; missing fields are empty.
    static ConsentRecord FromLine(std::string line);
};

// Why a record file gives no record.
enum class RecordFileProblem { CannotOpen, NotARegularFile };

// Reads the record line of a file (a host path, or a drive path such as C:\FIR\N); nothing when
// the file cannot be opened, and then `problem` (when given) says why.
std::optional<ConsentRecord> ReadConsentRecord(const std::string& recordFile,
                                               RecordFileProblem* problem = nullptr);

// The message for a record file that gives no record: "the record file cannot be opened".
const char* RecordFileMessage(RecordFileProblem problem);

} // namespace cf
