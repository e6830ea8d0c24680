// Exporting record files: one in a run of its own, or many in one run, one file each, on a data
// module loaded once per worker.
#pragma once

#include "driver/RunError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cf {

class OutputFormat;
class Tdm;

// What became of one record; the values are the batch front end's exit codes.
enum class RecordOutcome : unsigned char {
    Written = 0,
    RecordMissing = static_cast<unsigned char>(RunStage::Record),
    PreparationFailed = static_cast<unsigned char>(RunStage::Preparation),
    ExportFailed = static_cast<unsigned char>(RunStage::Export),
};

// The file name that stands for standard output.
inline constexpr const char* kStandardOutput = "-";

// Exports the page the data module has prepared in `format`, with its options and page
// selection; a non-empty `fileName` replaces the preset one (kStandardOutput: the document goes
// to standard output). When the page was written, `writtenPath` receives the file's path (empty
// for standard output); else the error says why (a preparation that had failed, or the export's
// error; the error's record is left for the caller to fill).
std::optional<RunError> ExportPreparedPage(Tdm& dm, OutputFormat& format,
                                           const std::string& fileName, std::string& writtenPath);

// The batch front end's run of one record file: prepares the page from it (creating the preset
// output folder when missing), exports it in `format` to `fileName` (empty: the preset name), and
// prints the written path on standard output (none for standard output itself) or the error on
// standard error; a record file that gives no record is named by its host path and the reason.
// Gives the exit code: 0, or that of the error's stage.
int ExportRecordFile(const std::string& recordFile, OutputFormat& format,
                     const std::string& fileName);

struct BulkExport {
    // The output format with its options and page selection.
    std::shared_ptr<OutputFormat> Format;
    // The folder that receives every Halvor_<name>.pdf; empty for the preset folder C:\Vantory.
    std::string OutputDir;
    // Worker processes; each loads the template once and takes the next record as it finishes
    // one (the records go to the workers through pipes, none of them holds the run's records).
    int Jobs = 1;
    // Run in each worker before its data module is made (the Qt application object).
    std::function<void()> StartWorker;

    // Exports every record file and gives the outcome of each, in the order given. Written paths
    // go to standard output (in the order written), failures with their record file's name to
    // standard error. Two records that name the same file: the later one fails. The files are
    // made durable in batches (a few dozen forms, or half a second's worth): a path is printed,
    // and a record counted as written, only once its file is on the disk under its name.
    std::vector<RecordOutcome> Run(const std::vector<std::string>& recordFiles) const;
};

} // namespace cf
