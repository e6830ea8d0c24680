// A stage that writes the bytes to a new file which replaces the named one only when finished,
// and a batch of such files made durable together.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PdfPatchableSink.h"
#include "platform/Exception.h"

namespace cf {

class PdfFileBatch;

// "Cannot create file <name>", followed by the reason when the target itself is refused.
class CannotCreateFile : public Exception {
public:
    CannotCreateFile(const std::string& fileName, const std::string& reason)
        : Exception("Cannot create file " + fileName + (reason.empty() ? "" : ": " + reason)),
          Reason(reason) {}
    std::string Reason; // empty when the system refused the file
};

// The bytes go to a temporary file created exclusively in the target's folder (unnamed where
// the file system allows it, so that a killed process leaves nothing behind). Finish flushes it
// to the disk and renames it over the target; until then the old file stays as it was, and a
// sink destroyed or abandoned without Finish removes its temporary file. A symbolic link at the
// target is replaced, never followed. An existing target is never opened: one that is not a
// regular file or a link (a pipe, device, socket or folder) is refused, and so is a link to a
// pipe, device or socket, or to a process's open file (/dev/stdout). A replaced file's
// permissions, owner and group go to the new file (owner and group where the process may set
// them).
//
// A temporary file's name does not grow with the target's name; it says which process made it
// (boot, process id and start time). The first sink of a process in a folder removes the
// temporary files that dead processes left there (killed between naming and renaming).
//
// A sink made for a batch (PdfFileBatch::Sinks) hands the written file to the batch on Finish
// instead, which makes it durable and puts it under its name later, together with the others.
class PdfFileSink : public PdfPatchableSink {
public:
    // Raises CannotCreateFile when the file cannot be created. A sink
    // given a batch enlists its file there when finished; the batch must outlive the sink.
    explicit PdfFileSink(const std::string& fileName, PdfFileBatch* batch = nullptr);
    ~PdfFileSink() override;
    PdfFileSink(const PdfFileSink&) = delete;
    PdfFileSink& operator=(const PdfFileSink&) = delete;

    using PdfSink::Write;
    // Raises cf::Exception "Stream write error" when the file takes fewer bytes than offered.
    void Write(const char* data, std::size_t length) override;
    // Flushes the file to the disk and puts it under its name; raises cf::Exception "Stream
    // write error" when that fails, leaving the old file.
    void Finish() override;
    // Drops what was written: the temporary file goes, the old file stays.
    void Abandon() noexcept override;
    // Change and read the temporary file before Finish; raise cf::Exception "Stream write
    // error" or "Stream read error" (also for a device or pipe written directly).
    void Overwrite(std::int64_t offset, std::string_view bytes) override;
    void ReadBack(std::int64_t offset, char* out, std::size_t length) override;

    const std::string& FileName() const { return m_fileName; }

private:
    friend class PdfFileBatch;

    // Takes over the other sink's file; the other one is left with none.
    PdfFileSink(PdfFileSink&& other) noexcept;

    // A POSIX file descriptor, closed by its destructor.
    class Descriptor {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd) : m_fd(fd) {}
        ~Descriptor() { Close(); }
        Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
        Descriptor& operator=(Descriptor&& other) noexcept;
        int Get() const { return m_fd; }
        explicit operator bool() const { return m_fd >= 0; }
        // False when close reported an error.
        bool Close() noexcept;

    private:
        int m_fd = -1;
    };

    void OpenTemporary();
    void Flush();
    // Names the flushed file in its folder if it is unnamed, closes it and renames it over the
    // target; raises cf::Exception "Stream write error" when that fails.
    void PutInPlace();

    std::string m_fileName;
    std::string m_baseName; // the target's name inside its folder
    Descriptor m_folder;
    Descriptor m_file;
    std::string m_tempName; // the temporary file's name in the folder; empty while unnamed
    bool m_unnamed = false; // created with O_TMPFILE, named only when finished
    std::vector<char> m_buffer;
    PdfFileBatch* m_batch = nullptr;
};

// Makes the sink an export writes the named file (a host path) through.
using PdfSinkFactory = std::function<std::unique_ptr<PdfSink>(const std::string& fileName)>;

// The factory of single files: each one durable and under its name when finished.
PdfSinkFactory DurableFileSinks();

// Files finished together. Every sink the batch's factory makes hands it its file when finished:
// written, but neither durable nor under its name yet (unnamed where the file system allows, so
// that a killed process leaves nothing behind; the old file stays as it was). Commit then makes
// them all durable with one sync of their file system (a lone file syncs by itself) and one of
// each folder, instead of two waits for the disk per file.
class PdfFileBatch {
public:
    PdfFileBatch();
    // Drops the files not committed: the old files stay.
    ~PdfFileBatch();
    PdfFileBatch(const PdfFileBatch&) = delete;
    PdfFileBatch& operator=(const PdfFileBatch&) = delete;

    // The files handed over and not committed yet.
    std::size_t Size() const { return m_files.size(); }

    // Makes sinks whose files this batch takes; the batch must outlive them.
    PdfSinkFactory Sinks();

    // Syncs the files' data to the disk, renames each over its target and syncs each folder.
    // Gives the names (as the sinks were given them) of the files that did not reach their
    // place; their old files stay. The batch is empty afterwards.
    std::vector<std::string> Commit();

private:
    friend class PdfFileSink;

    std::vector<std::unique_ptr<PdfFileSink>> m_files;
};

} // namespace cf
