// Bulk export: record lines read up front, files claimed in record order, pages exported by one
// or more worker processes that report each record's outcome through a pipe.
#include "driver/BulkExport.h"

#include "driver/BulkProgress.h"
#include "driver/ConsentRun.h"
#include "driver/OutputFormat.h"
#include "driver/ReportErrors.h"
#include "driver/RecordText.h"
#include "driver/Tdm.h"
#include "pdf/PdfFileSink.h"
#include "report/TfrxCustomExportFilter.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/FontResolver.h"
#include "report/TfrxPreviewPages.h"
#include "report/frxParsePageNumbers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <sys/wait.h>
#include <unistd.h>

namespace cf {
namespace {

struct PendingRecord {
    size_t Index = 0;
    ConsentRecord Record;
    std::string FileName; // Windows or host path given to the export
};

constexpr const char* kProgram = "consentform-export";

void Report(const RunError& error) {
    // One write: the progress line is erased and the message takes its place, also while another
    // worker's progress is drawn.
    std::fprintf(stderr, "%s%s: %s\n", BulkProgress::LineEraser(), kProgram,
                 error.ConsoleText().c_str());
}

void Report(const std::string& recordFile, RunError error) {
    error.RecordFile = recordFile;
    Report(error);
}

// The preparation and the export of one record: what went wrong, when anything did.
std::optional<RunError> ExportRecord(Tdm& dm, const PendingRecord& record, OutputFormat& format,
                                     std::string& writtenPath) {
    std::optional<RunError> error;
    try {
        error = PrepareRecord(dm, record.Record);
    } catch (const std::bad_alloc&) {
        error = RunError{RunStage::Preparation, {}, {}, {"out of memory"}};
    } catch (const std::exception& e) {
        error = RunError{RunStage::Preparation, {}, {}, {e.what()}};
    }
    if (!error) error = ExportPreparedPage(dm, format, record.FileName, writtenPath);
    if (error) error->RecordLine = record.Record.Line;
    return error;
}

// The file name with its extension (the part from the last '.' after the last '\\' or '/')
// replaced.
std::string WithExtension(const std::string& fileName, const char* extension) {
    const size_t dot = fileName.rfind('.');
    const size_t folder = fileName.find_last_of("\\/");
    const bool hasOne = dot != std::string::npos && (folder == std::string::npos || dot > folder);
    return (hasOne ? fileName.substr(0, dot) : fileName) + extension;
}

// True when a page selection is given, reads as numbers, and names none of the pages; an
// unreadable one is left to the export, which reports it.
bool SelectsNoPage(const OutputFormat& format, int pageCount) {
    if (format.CurrentPage() || format.PageNumbers().empty()) return false;
    std::vector<std::string> list;
    try {
        frxParsePageNumbers(format.PageNumbers(), list, pageCount);
    } catch (const Exception&) {
        return false;
    }
    if (list.empty()) return false; // a reversed range alone selects every page
    return std::none_of(list.begin(), list.end(), [pageCount](const std::string& n) {
        const int page = std::atoi(n.c_str());
        return page >= 1 && page <= pageCount;
    });
}

// One result message of a worker: small enough for one atomic pipe write.
struct WorkerResult {
    std::uint32_t Index;
    RecordOutcome Outcome;
};

void PrintWritten(const std::string& path) {
    // A path for a terminal that also shows the progress line takes a line of its own.
    if (BulkProgress::Shown() && ::isatty(STDOUT_FILENO)) BulkProgress::ClearLine();
    std::printf("%s\n", PrintableForTerminal(path).c_str());
}

// Exports records one after another on one data module. The written files wait in a batch until
// it is committed; only then are their paths printed and their records reported done.
class RecordExporter {
public:
    // Files committed together: at most this many, or as many as this time gives.
    static constexpr std::size_t kBatchFiles = 64;
    static constexpr std::chrono::milliseconds kBatchTime{500};

    RecordExporter(OutputFormat& format, const std::vector<std::string>& recordFiles,
                   std::function<void(size_t, RecordOutcome)> done)
        : m_format(format), m_recordFiles(recordFiles), m_done(std::move(done)),
          m_dm(Tdm::Create()) {
        // Every file the data module's export writes waits in the batch.
        m_dm->PdfExport().SinkFactory = m_batch.Sinks();
    }

    void Export(const PendingRecord& record) {
        std::string path;
        if (const std::optional<RunError> error = ExportRecord(*m_dm, record, m_format, path)) {
            Report(m_recordFiles[record.Index], *error);
            m_done(record.Index, static_cast<RecordOutcome>(error->ExitCode()));
            return;
        }
        if (m_waiting.empty()) m_batchStart = std::chrono::steady_clock::now();
        m_waiting.push_back({record.Index, std::move(path)});
        if (m_waiting.size() >= kBatchFiles ||
            std::chrono::steady_clock::now() - m_batchStart >= kBatchTime)
            Commit();
    }

    // Makes the waiting files durable and reports their records.
    void Commit() {
        if (m_waiting.empty()) return;
        const std::vector<std::string> failed = m_batch.Commit();
        for (const Waiting& waiting : m_waiting) {
            if (std::find(failed.begin(), failed.end(), waiting.Path) != failed.end()) {
                Report(m_recordFiles[waiting.Index], ExportError("Stream write error"));
                m_done(waiting.Index, RecordOutcome::ExportFailed);
            } else {
                PrintWritten(waiting.Path);
                m_done(waiting.Index, RecordOutcome::Written);
            }
        }
        m_waiting.clear();
    }

private:
    struct Waiting {
        size_t Index;
        std::string Path; // as the file sink was given it
    };

    OutputFormat& m_format;
    const std::vector<std::string>& m_recordFiles;
    std::function<void(size_t, RecordOutcome)> m_done;
    PdfFileBatch m_batch; // made before and dropped after the data module
    std::unique_ptr<Tdm> m_dm;
    std::vector<Waiting> m_waiting;
    std::chrono::steady_clock::time_point m_batchStart;
};

} // namespace

std::optional<RunError> ExportPreparedPage(Tdm& dm, OutputFormat& format,
                                           const std::string& fileName, std::string& writtenPath) {
    TfrxReport& report = dm.Report();
    if (!report.Errors().Empty()) return PreparationError(report);
    try {
        TfrxCustomExportFilter& filter = format.Filter(dm);
        filter.ShowDialog = false;
        // A failed export leaves the file it would have replaced as it was.
        filter.KeepPartialDocument = false;
        filter.CurPage = format.CurrentPage();
        filter.PageNumbers = format.PageNumbers();
        if (!fileName.empty())
            filter.FileName = fileName;
        else if (&filter != &dm.PdfExport())
            filter.FileName = WithExtension(dm.PdfExport().FileName, format.Extension());
        const int pageCount = report.PreviewPages().Count();
        if (SelectsNoPage(format, pageCount))
            return ExportError("the page selection \"" + format.PageNumbers() +
                               "\" names no page of the " + std::to_string(pageCount) +
                               "-page form; nothing was written");
        bool written = false;
        {
            const ReportErrorsCollected collected(report);
            written = report.PreviewPages().Export(&filter);
        }
        if (!written || !report.Errors().Empty()) {
            // The messages are the export's: taken out of the report's list, they do not make
            // the prepared page look unprepared to the next export.
            RunError error = ExportError("export failed");
            if (!report.Errors().Empty()) error.Messages = report.Errors().Lines();
            report.Errors().Clear();
            return error;
        }
        writtenPath = MapDrivePath(filter.FileName);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return ExportError("out of memory");
    } catch (const std::exception& e) {
        return ExportError(e.what());
    }
}

int ExportRecordFile(const std::string& recordFile, OutputFormat& format,
                     const std::string& fileName) {
    std::unique_ptr<Tdm> dm = Tdm::Create();
    std::optional<RunError> error = PrepareRecordFile(*dm, recordFile);
    std::string path;
    if (!error) error = ExportPreparedPage(*dm, format, fileName, path);
    if (error) {
        error->RecordFile = recordFile;
        Report(*error);
        return error->ExitCode();
    }
    PrintWritten(path);
    return 0;
}

std::vector<RecordOutcome> BulkExport::Run(const std::vector<std::string>& recordFiles) const {
    std::vector<RecordOutcome> outcomes(recordFiles.size(), RecordOutcome::ExportFailed);
    // Every record's file is known from its line: a later record naming the same file would
    // silently replace an earlier form, so it fails instead.
    std::vector<PendingRecord> pending;
    std::map<std::string, size_t> claimed;
    // On a terminal, standard error shows how far the run is.
    BulkProgress progress(recordFiles.size(), stderr, ::isatty(STDERR_FILENO) == 1);
    for (size_t i = 0; i < recordFiles.size(); ++i) {
        RecordFileProblem problem{};
        std::optional<ConsentRecord> read = ReadConsentRecord(recordFiles[i], &problem);
        if (!read) {
            Report(recordFiles[i],
                   RunError{RunStage::Record, {}, {}, {RecordFileMessage(problem)}});
            outcomes[i] = RecordOutcome::RecordMissing;
            progress.Add(true);
            continue;
        }
        PendingRecord record{i, std::move(*read), {}};
        record.FileName = OutputFileName(record.Record.Guarantor, Format->Extension());
        if (!OutputDir.empty())
            record.FileName =
                OutputDir + "/" + record.FileName.substr(record.FileName.rfind('\\') + 1);
        const std::string target = MapDrivePath(record.FileName);
        if (auto [it, fresh] = claimed.emplace(target, i); !fresh) {
            Report(recordFiles[i],
                   ExportError(PrintableForTerminal(target) + " is already the file of " +
                               recordFiles[it->second]));
            progress.Add(true);
            continue;
        }
        pending.push_back(std::move(record));
    }
    if (pending.empty()) return outcomes;
    if (!OutputDir.empty()) {
        std::error_code ignored; // a folder that cannot be made fails each record's export
        std::filesystem::create_directories(OutputDir, ignored);
    } else if (!DirectoryExists(kOutputDir)) {
        CreateDir(kOutputDir);
    }

    const int jobs = std::max(1, std::min<int>(Jobs, static_cast<int>(pending.size())));
    if (jobs == 1) {
        if (StartWorker) StartWorker();
        RecordExporter exporter(*Format, recordFiles, [&](size_t index, RecordOutcome outcome) {
            outcomes[index] = outcome;
            progress.Add(outcome != RecordOutcome::Written);
        });
        for (const PendingRecord& record : pending)
            exporter.Export(record);
        exporter.Commit();
        return outcomes;
    }

    int fds[2];
    if (::pipe(fds) != 0) throw Exception("cannot create the pipe to the workers");
    std::fflush(nullptr); // nothing buffered may be written twice
    std::vector<pid_t> workers;
    for (int k = 0; k < jobs; ++k) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        if (pid > 0) {
            workers.push_back(pid);
            continue;
        }
        ::close(fds[0]);
        // Whole lines, so that the workers' paths do not mix within a line.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        if (StartWorker) StartWorker();
        bool parentGone = false;
        {
            RecordExporter exporter(*Format, recordFiles, [&](size_t index, RecordOutcome outcome) {
                const WorkerResult result{static_cast<std::uint32_t>(index), outcome};
                std::fflush(nullptr);
                if (::write(fds[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
                    parentGone = true;
            });
            for (size_t p = static_cast<size_t>(k); p < pending.size() && !parentGone;
                 p += static_cast<size_t>(jobs))
                exporter.Export(pending[p]);
            if (!parentGone) exporter.Commit();
        }
        FontResolver::SaveCache();
        std::fflush(nullptr);
        ::_exit(0); // the parent owns everything else the process holds
    }
    ::close(fds[1]);
    std::vector<bool> answered(recordFiles.size(), false);
    WorkerResult result{};
    while (::read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result)) {
        if (result.Index >= outcomes.size()) continue;
        outcomes[result.Index] = result.Outcome;
        answered[result.Index] = true;
        progress.Add(result.Outcome != RecordOutcome::Written);
    }
    ::close(fds[0]);
    for (pid_t pid : workers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (const PendingRecord& record : pending)
        if (!answered[record.Index]) {
            Report(recordFiles[record.Index], ExportError("the worker ended without exporting it"));
            progress.Add(true);
        }
    return outcomes;
}

} // namespace cf
