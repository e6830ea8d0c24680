// Reading the record: one line, its fields by name.
#include "driver/ConsentRecord.h"

#include "driver/RecordLine.h"
#include "driver/RecordText.h"
#include "platform/DrivePath.h"
#include "platform/TextModeFile.h"

#include <sys/stat.h>

namespace cf {

// Fields are counted from 1, and a field the line lacks comes back empty. The line is moved into
// the record only after the three fields are read from it.
ConsentRecord ConsentRecord::FromLine(std::string line) {
    ConsentRecord record;
    record.Fund = FieldAt(line, kFieldSeparator, 1);
    record.Guarantor = FieldAt(line, kFieldSeparator, 2);
    record.Date = FieldAt(line, kFieldSeparator, 3);
    record.Line = std::move(line);
    return record;
}

std::optional<ConsentRecord> ReadConsentRecord(const std::string& recordFile,
                                               RecordFileProblem* problem) {
    std::unique_ptr<TextModeFile> file = TextModeFile::Open(recordFile);
    if (!file) {
        if (problem) {
            struct stat st {};
            // After a failed open, a path that exists but is neither a regular file nor a folder
            // (a device, pipe or socket) is NotARegularFile; a missing or unreadable path, or a
            // folder, is CannotOpen. stat takes the host path, so a drive path is mapped first.
            const bool special = ::stat(MapDrivePath(recordFile).c_str(), &st) == 0 &&
                                 !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
            *problem = special ? RecordFileProblem::NotARegularFile : RecordFileProblem::CannotOpen;
        }
        return std::nullopt;
    }
    return ConsentRecord::FromLine(ReadRecordText(*file));
}

const char* RecordFileMessage(RecordFileProblem problem) {
    return problem == RecordFileProblem::NotARegularFile ? "the record file is not a regular file"
                                                         : "the record file cannot be opened";
}

} // namespace cf
