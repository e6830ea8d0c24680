// Bulk export: record lines read in order as the workers need them, files claimed in record
// order, pages exported by one or more worker processes that report each record's outcome
// through a pipe.
#include "driver/BulkExport.h"

#include "driver/BulkProgress.h"
#include "driver/ConsentRun.h"
#include "driver/OutputFormat.h"
#include "driver/ReportErrors.h"
#include "driver/StandardOutput.h"
#include "driver/RecordText.h"
#include "driver/Tdm.h"
#include "pdf/PdfFileSink.h"
#include "report/TfrxCustomExportFilter.h"
#include "platform/DrivePath.h"
#include "platform/Exception.h"
#include "platform/FontResolver.h"
#include "platform/GlyphImages.h"
#include "report/TfrxPreviewPages.h"
#include "report/frxParsePageNumbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
    BulkProgress::PrintLine(stderr, std::string(kProgram) + ": " + error.ConsoleText());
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
    BulkProgress::PrintLine(stdout, PrintableForTerminal(path));
}

// Why a record file cannot be read, with the reason the system gives.
std::string WhyUnreadable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return "it cannot be opened";
}

// Lines that a worker writes on its standard error, passed on whole by the parent.
class WorkerLines {
public:
    explicit WorkerLines(int fd) : m_fd(fd) {}
    int Fd() const { return m_fd; }
    // Reads what is there and prints the whole lines; false at the end (the rest printed).
    bool Pass() {
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return true;
        if (n > 0) m_text.append(buffer, static_cast<std::size_t>(n));
        if (const std::size_t end = m_text.rfind('\n'); end != std::string::npos) {
            BulkProgress::PrintLine(stderr, m_text.substr(0, end));
            m_text.erase(0, end + 1);
        }
        if (n > 0) return true;
        if (!m_text.empty()) BulkProgress::PrintLine(stderr, m_text);
        m_text.clear();
        ::close(m_fd);
        m_fd = -1;
        return false;
    }

private:
    int m_fd;
    std::string m_text;
};

// Exports records one after another on one data module. The written files wait in a batch until
// it is committed; only then are their records reported done (and their paths printed).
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

// Where a form written to standard output lands when standard output is appended to a file
// (">>"): at the file's end, while the stream's position says 0. -1 otherwise.
std::int64_t AppendedStandardOutputEnd() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0 || !(flags & O_APPEND)) return -1;
    return st.st_size;
}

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
        const bool toStandardOutput = fileName == kStandardOutput;
        if (!fileName.empty() && !toStandardOutput)
            filter.FileName = fileName;
        else if (&filter != &dm.PdfExport())
            filter.FileName = WithExtension(dm.PdfExport().FileName, format.Extension());
        filter.Stream = toStandardOutput ? &StandardOutputStream() : nullptr;
        filter.StreamFileOffset = toStandardOutput ? AppendedStandardOutputEnd() : -1;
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
        writtenPath = toStandardOutput ? std::string() : MapDrivePath(filter.FileName);
        filter.Stream = nullptr;
        filter.StreamFileOffset = -1;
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
        if (error->Stage == RunStage::Record) {
            // Which file was looked for, and why it gives no record.
            error->RecordFile = MapDrivePath(recordFile);
            error->Messages = {"no record: the record file cannot be read (" +
                               WhyUnreadable(error->RecordFile) + ")"};
        }
        Report(*error);
        return error->ExitCode();
    }
    if (!path.empty()) PrintWritten(path);
    return 0;
}

namespace {

// A record handed to a worker through its pipe: the record's index, its line and its file name,
// each length after length.
void AppendMessage(std::string& out, const PendingRecord& record) {
    auto put = [&out](std::uint32_t value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(static_cast<std::uint32_t>(record.Index));
    put(static_cast<std::uint32_t>(record.Record.Line.size()));
    out += record.Record.Line;
    put(static_cast<std::uint32_t>(record.FileName.size()));
    out += record.FileName;
}

// Reads exactly `length` bytes; false at the end of the pipe (or a broken one).
bool ReadExactly(int fd, char* out, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::read(fd, out, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The next record a worker is given; nothing at the end of its pipe.
std::optional<PendingRecord> ReadMessage(int fd) {
    std::uint32_t index = 0, size = 0;
    if (!ReadExactly(fd, reinterpret_cast<char*>(&index), sizeof index) ||
        !ReadExactly(fd, reinterpret_cast<char*>(&size), sizeof size))
        return std::nullopt;
    std::string line(size, '\0');
    if (!ReadExactly(fd, line.data(), size) ||
        !ReadExactly(fd, reinterpret_cast<char*>(&size), sizeof size))
        return std::nullopt;
    std::string fileName(size, '\0');
    if (!ReadExactly(fd, fileName.data(), size)) return std::nullopt;
    return PendingRecord{index, ConsentRecord::FromLine(std::move(line)), std::move(fileName)};
}

// The records of a run, read one at a time in the order given: a record that gives no form is
// reported as it is read, the others get their file, claimed in record order.
class RecordReader {
public:
    RecordReader(const BulkExport& bulk, const std::vector<std::string>& recordFiles,
                 std::vector<RecordOutcome>& outcomes, std::vector<std::string>& paths,
                 BulkProgress& progress)
        : m_bulk(bulk), m_recordFiles(recordFiles), m_outcomes(outcomes), m_paths(paths),
          m_progress(progress) {}

    // The next record that is worth exporting; nothing when every record has been read.
    std::optional<PendingRecord> Next() {
        while (m_next < m_recordFiles.size())
            if (std::optional<PendingRecord> record = Admit(m_next++)) return record;
        return std::nullopt;
    }

private:
    std::optional<PendingRecord> Admit(size_t i) {
        RecordFileProblem problem{};
        std::optional<ConsentRecord> read = ReadConsentRecord(m_recordFiles[i], &problem);
        if (!read) {
            Report(m_recordFiles[i],
                   RunError{RunStage::Record, {}, {}, {RecordFileMessage(problem)}});
            m_outcomes[i] = RecordOutcome::RecordMissing;
            m_progress.Add(true);
            return std::nullopt;
        }
        PendingRecord record{i, std::move(*read), {}};
        const std::string& name = record.Record.Guarantor;
        if (name.find_first_not_of(" \t") == std::string::npos) {
            // Its file would have no name of its own: the form is not worth writing.
            Report(m_recordFiles[i],
                   RunError{RunStage::Preparation,
                            {},
                            record.Record.Line,
                            {"the guarantor's name is empty; nothing was written"}});
            m_outcomes[i] = RecordOutcome::PreparationFailed;
            m_progress.Add(true);
            return std::nullopt;
        }
        const std::string& dir = m_bulk.OutputDir;
        const char* extension = m_bulk.Format->Extension();
        record.FileName =
            dir.empty() ? OutputFileName(name, extension)
                        : dir + "/" + PresetFileName(name, FileNameLimit(dir), extension);
        // Every record's file is known from its line: a later record naming the same file
        // would silently replace an earlier form, so it fails instead.
        std::string target = MapDrivePath(record.FileName);
        if (auto [it, fresh] = m_claimed.emplace(target, i); !fresh) {
            Report(m_recordFiles[i],
                   ExportError(target + " is already the file of " + m_recordFiles[it->second]));
            m_progress.Add(true);
            return std::nullopt;
        }
        if (!m_folderMade) {
            // Made before the first form, and only when there is one.
            m_folderMade = true;
            if (!dir.empty()) {
                std::error_code ignored; // a folder that cannot be made fails each record
                std::filesystem::create_directories(dir, ignored);
            } else if (!DirectoryExists(kOutputDir)) {
                CreateDir(kOutputDir);
            }
        }
        m_paths[i] = std::move(target);
        return record;
    }

    const BulkExport& m_bulk;
    const std::vector<std::string>& m_recordFiles;
    std::vector<RecordOutcome>& m_outcomes;
    std::vector<std::string>& m_paths;
    BulkProgress& m_progress;
    std::unordered_map<std::string, size_t> m_claimed;
    size_t m_next = 0;
    bool m_folderMade = false;
};

// A worker seen from the parent: the pipe its records go through, and what is still to be
// written into it.
struct WorkerInput {
    int Fd = -1;
    std::string Unsent;
};

// Ignores SIGPIPE while it lives: a worker that ended fails its records, not the run.
class BrokenPipesIgnored {
public:
    BrokenPipesIgnored() { m_old = std::signal(SIGPIPE, SIG_IGN); }
    ~BrokenPipesIgnored() { std::signal(SIGPIPE, m_old); }
    BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
    BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

private:
    void (*m_old)(int) = SIG_DFL;
};

} // namespace

std::vector<RecordOutcome> BulkExport::Run(const std::vector<std::string>& recordFiles) const {
    std::vector<RecordOutcome> outcomes(recordFiles.size(), RecordOutcome::ExportFailed);
    // Each record's file, as printed: made once the workers have started, which need none.
    std::vector<std::string> paths;
    // On a terminal, standard error shows how far the run is.
    BulkProgress progress(recordFiles.size(), stderr, ::isatty(STDERR_FILENO) == 1);
    RecordReader reader(*this, recordFiles, outcomes, paths, progress);

    auto finished = [&](size_t index, RecordOutcome outcome) {
        outcomes[index] = outcome;
        if (outcome == RecordOutcome::Written) PrintWritten(paths[index]);
        progress.Add(outcome != RecordOutcome::Written);
    };

    const int jobs = std::max(1, std::min<int>(Jobs, static_cast<int>(recordFiles.size())));
    if (jobs == 1) {
        paths.resize(recordFiles.size());
        std::optional<PendingRecord> record = reader.Next();
        if (!record) return outcomes;
        if (StartWorker) StartWorker();
        RecordExporter exporter(*Format, recordFiles, finished);
        for (; record; record = reader.Next())
            exporter.Export(*record);
        exporter.Commit();
        return outcomes;
    }

    // The workers are started before any record is read, so that none of them holds the run's
    // records: each gets its records through a pipe of its own, a few at a time, and takes the
    // next as it is done with one (the pipe's small buffer keeps the workers evenly loaded). They
    // report each record through one pipe; the parent prints the paths. While the progress line
    // is shown, each worker's standard error comes through a pipe of its own too, so that its
    // lines are printed whole, under the progress line and not into it.
    const BrokenPipesIgnored brokenPipesIgnored;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Exception("cannot create the pipe to the workers");
    const bool passLines = BulkProgress::Shown();
    std::fflush(nullptr); // nothing buffered may be written twice
    const pid_t parent = ::getpid();
    std::vector<pid_t> workers;
    std::vector<WorkerInput> inputs;
    std::vector<WorkerLines> lines;
    for (int k = 0; k < jobs; ++k) {
        int inFds[2] = {-1, -1};
        if (::pipe2(inFds, O_CLOEXEC) != 0) break;
        int errFds[2] = {-1, -1};
        if (passLines && ::pipe2(errFds, O_CLOEXEC) != 0) {
            ::close(inFds[0]);
            ::close(inFds[1]);
            break;
        }
        const pid_t pid = ::fork();
        if (pid != 0) {
            ::close(inFds[0]);
            if (errFds[1] >= 0) ::close(errFds[1]);
            if (pid < 0) {
                ::close(inFds[1]);
                if (errFds[0] >= 0) ::close(errFds[0]);
                break;
            }
            workers.push_back(pid);
            // A page's worth of records waits in the pipe at most.
            ::fcntl(inFds[1], F_SETPIPE_SZ, 4096);
            ::fcntl(inFds[1], F_SETFL, ::fcntl(inFds[1], F_GETFL) | O_NONBLOCK);
            inputs.push_back(WorkerInput{inFds[1], {}});
            if (errFds[0] >= 0) lines.emplace_back(errFds[0]);
            continue;
        }
        // A worker ends with its parent: nobody would report its records, and a run stopped
        // by killing its process must not go on replacing files.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(0);
        ::close(fds[0]);
        ::close(inFds[1]);
        for (const WorkerInput& other : inputs)
            ::close(other.Fd);
        for (WorkerLines& other : lines)
            ::close(other.Fd());
        if (passLines) {
            ::dup2(errFds[1], STDERR_FILENO);
            ::close(errFds[0]);
            ::close(errFds[1]);
        }
        BulkProgress::Detach();
        std::signal(SIGPIPE, SIG_DFL);
        bool parentGone = false;
        std::optional<PendingRecord> record = ReadMessage(inFds[0]);
        if (record) {
            if (StartWorker) StartWorker();
            RecordExporter exporter(*Format, recordFiles, [&](size_t index, RecordOutcome outcome) {
                const WorkerResult result{static_cast<std::uint32_t>(index), outcome};
                std::fflush(nullptr);
                if (::write(fds[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
                    parentGone = true;
            });
            for (; record && !parentGone; record = ReadMessage(inFds[0]))
                exporter.Export(*record);
            if (!parentGone) exporter.Commit();
        }
        FontResolver::SaveCache();
        GlyphImages::SaveCache();
        std::fflush(nullptr);
        ::_exit(0); // the parent owns everything else the process holds
    }
    ::close(fds[1]);
    if (workers.empty()) throw Exception("cannot start the workers");
    paths.resize(recordFiles.size());

    std::vector<bool> answered(recordFiles.size(), false);
    std::vector<bool> sent(recordFiles.size(), false);
    bool results = true, more = true;
    while (results || !lines.empty()) {
        // Each worker with nothing left unsent gets the next record; a worker gets the end of
        // its pipe once every record has been read.
        for (WorkerInput& input : inputs) {
            if (input.Fd < 0 || !input.Unsent.empty()) continue;
            std::optional<PendingRecord> record;
            if (more && !(record = reader.Next())) more = false;
            if (record) {
                sent[record->Index] = true;
                AppendMessage(input.Unsent, *record);
            } else {
                ::close(input.Fd);
                input.Fd = -1;
            }
        }
        std::vector<pollfd> watched;
        if (results) watched.push_back({fds[0], POLLIN, 0});
        for (const WorkerLines& worker : lines)
            watched.push_back({worker.Fd(), POLLIN, 0});
        for (const WorkerInput& input : inputs)
            if (input.Fd >= 0) watched.push_back({input.Fd, POLLOUT, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        std::size_t at = 0;
        if (results && watched[at++].revents != 0) {
            WorkerResult result{};
            if (::read(fds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) {
                results = false;
            } else if (result.Index < outcomes.size() && sent[result.Index] &&
                       !answered[result.Index]) {
                answered[result.Index] = true;
                finished(result.Index, result.Outcome);
            }
        }
        for (auto worker = lines.begin(); worker != lines.end(); ++at)
            worker = watched[at].revents != 0 && !worker->Pass() ? lines.erase(worker) : worker + 1;
        for (WorkerInput& input : inputs) {
            if (input.Fd < 0) continue;
            if (watched[at++].revents == 0) continue;
            const ssize_t n = ::write(input.Fd, input.Unsent.data(), input.Unsent.size());
            if (n > 0) {
                input.Unsent.erase(0, static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // The worker has ended: what it was given is reported below.
                ::close(input.Fd);
                input.Fd = -1;
                input.Unsent.clear();
            }
        }
    }
    for (WorkerInput& input : inputs)
        if (input.Fd >= 0) ::close(input.Fd);
    ::close(fds[0]);
    for (pid_t pid : workers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    for (size_t i = 0; i < recordFiles.size(); ++i)
        if (sent[i] && !answered[i]) {
            Report(recordFiles[i], ExportError("the worker ended without exporting it"));
            progress.Add(true);
        }
    // Records never given to a worker (every worker ended before them) are not exported.
    while (std::optional<PendingRecord> record = reader.Next()) {
        Report(recordFiles[record->Index], ExportError("the worker ended without exporting it"));
        progress.Add(true);
    }
    return outcomes;
}

} // namespace cf
