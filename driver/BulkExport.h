// Exporting many record files in one run: one PDF each, on a data module loaded once per worker.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cf {

class Tdm;
class TfrxPDFExport;

// What became of one record; the values are the batch front end's exit codes.
enum class RecordOutcome : unsigned char {
    Written = 0,
    RecordMissing = 1,
    PreparationFailed = 3,
    ExportFailed = 4,
};

using ExportStep = std::function<void(TfrxPDFExport&)>;

// Exports the page the data module has prepared: the steps set the export's options, a non-empty
// `fileName` replaces the preset one. Prints the written path on standard output.
RecordOutcome ExportPreparedPage(Tdm& dm, const std::vector<ExportStep>& apply,
                                 const std::string& fileName);

// The same without printing: when the page was written, `writtenPath` receives the file's path.
RecordOutcome ExportPreparedPage(Tdm& dm, const std::vector<ExportStep>& apply,
                                 const std::string& fileName, std::string& writtenPath);

struct BulkExport {
    std::vector<ExportStep> Apply;
    // The folder that receives every Halvor_<name>.pdf; empty for the preset folder C:\Vantory.
    std::string OutputDir;
    // Worker processes; each loads the template once and takes every Jobs-th record.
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
