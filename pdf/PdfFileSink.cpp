// A stage that writes the bytes to a new file which replaces the named one only when finished,
// and a batch of such files made durable together.
#include "pdf/PdfFileSink.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Exception.h"
#include "platform/RandomBytes.h"

namespace cf {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 64;

std::string RandomSuffix() {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Seeded from the system's entropy once per thread, and again in a forked process (which
    // must not repeat its parent's names): making a random device per name costs more than the
    // rest of naming the file.
    thread_local std::mt19937_64 random;
    thread_local pid_t seededIn = 0;
    if (seededIn != ::getpid()) {
        std::uint64_t seed = 0;
        RandomBytes(&seed, sizeof seed);
        random.seed(seed);
        seededIn = ::getpid();
    }
    std::string out(12, '0');
    for (char& c : out)
        c = digits[random() % (sizeof digits - 1)];
    return out;
}

bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

PdfFileSink::Descriptor& PdfFileSink::Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool PdfFileSink::Descriptor::Close() noexcept {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

PdfFileSink::PdfFileSink(PdfFileSink&& other) noexcept
    : m_fileName(std::move(other.m_fileName)), m_baseName(std::move(other.m_baseName)),
      m_folder(std::move(other.m_folder)), m_file(std::move(other.m_file)),
      m_tempName(std::exchange(other.m_tempName, {})), m_direct(other.m_direct),
      m_unnamed(std::exchange(other.m_unnamed, false)),
      m_batch(std::exchange(other.m_batch, nullptr)) {}

PdfFileSink::PdfFileSink(const std::string& fileName, PdfFileBatch* batch)
    : m_fileName(fileName), m_batch(batch) {
    const Exception cannotCreate("Cannot create file " + fileName);
    const std::size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    m_baseName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (m_baseName.empty() || m_baseName == "." || m_baseName == "..") throw cannotCreate;

    struct stat st {};
    if (::lstat(fileName.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw cannotCreate;
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) ||
            S_ISSOCK(st.st_mode)) {
            m_file = Descriptor(::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
            if (!m_file) throw cannotCreate;
            m_direct = true;
            m_buffer.reserve(kBufferSize);
            return;
        }
        // A file we could not have overwritten in place is not replaced either.
        if (S_ISREG(st.st_mode) && ::access(fileName.c_str(), W_OK) != 0) throw cannotCreate;
    }
    m_folder = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder) throw cannotCreate;
    OpenTemporary();
    if (!m_file) throw cannotCreate;
    m_buffer.reserve(kBufferSize);
}

void PdfFileSink::OpenTemporary() {
    // An unnamed file vanishes with the process, whatever ends it; naming it later goes
    // through /proc, so without /proc the file is named from the start.
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        m_file = Descriptor(::openat(m_folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
        if (m_file) {
            m_unnamed = true;
            return;
        }
    }
#endif
    for (int attempt = 0; attempt < kNameAttempts && !m_file; ++attempt) {
        const std::string name = "." + m_baseName + "." + RandomSuffix() + ".tmp";
        m_file = Descriptor(::openat(m_folder.Get(), name.c_str(),
                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_file)
            m_tempName = name;
        else if (errno != EEXIST)
            return;
    }
}

PdfFileSink::~PdfFileSink() {
    Abandon();
}

void PdfFileSink::Abandon() noexcept {
    m_file.Close();
    if (!m_tempName.empty()) ::unlinkat(m_folder.Get(), m_tempName.c_str(), 0);
    m_tempName.clear();
    m_buffer.clear();
}

void PdfFileSink::Flush() {
    if (m_buffer.empty()) return;
    const bool written = WriteAll(m_file.Get(), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    if (!written) throw Exception("Stream write error");
}

void PdfFileSink::Write(const char* data, std::size_t length) {
    if (!m_file) throw Exception("Stream write error");
    if (length == 0) return;
    if (m_buffer.size() + length > kBufferSize) Flush();
    if (length >= kBufferSize) {
        if (!WriteAll(m_file.Get(), data, length)) throw Exception("Stream write error");
        return;
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
}

void PdfFileSink::Overwrite(std::int64_t offset, std::string_view bytes) {
    if (!m_file || m_direct || offset < 0) throw Exception("Stream write error");
    Flush();
    const char* data = bytes.data();
    std::size_t length = bytes.size();
    while (length > 0) {
        const ssize_t n = ::pwrite(m_file.Get(), data, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Exception("Stream write error");
        data += n;
        offset += n;
        length -= static_cast<std::size_t>(n);
    }
}

void PdfFileSink::ReadBack(std::int64_t offset, char* out, std::size_t length) {
    if (!m_file || m_direct || offset < 0) throw Exception("Stream read error");
    Flush();
    while (length > 0) {
        const ssize_t n = ::pread(m_file.Get(), out, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Exception("Stream read error");
        out += n;
        offset += n;
        length -= static_cast<std::size_t>(n);
    }
}

void PdfFileSink::PutInPlace() {
    if (m_unnamed) {
        // Name the file in its folder, then move the name over the target.
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.Get());
        for (int attempt = 0; attempt < kNameAttempts && m_tempName.empty(); ++attempt) {
            const std::string name = "." + m_baseName + "." + RandomSuffix() + ".tmp";
            if (::linkat(AT_FDCWD, self.c_str(), m_folder.Get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                m_tempName = name;
            else if (errno != EEXIST)
                break;
        }
        if (m_tempName.empty()) throw Exception("Stream write error");
        m_unnamed = false;
    }
    if (!m_file.Close()) throw Exception("Stream write error");
    if (::renameat(m_folder.Get(), m_tempName.c_str(), m_folder.Get(), m_baseName.c_str()) != 0)
        throw Exception("Stream write error");
    m_tempName.clear();
}

void PdfFileSink::Finish() {
    if (!m_file) return;
    try {
        Flush();
        if (m_direct) {
            if (!m_file.Close()) throw Exception("Stream write error");
            return;
        }
        if (PdfFileBatch* batch = m_batch) {
            batch->m_files.push_back(
                std::unique_ptr<PdfFileSink>(new PdfFileSink(std::move(*this))));
            return;
        }
        if (::fsync(m_file.Get()) != 0) throw Exception("Stream write error");
        PutInPlace();
        ::fsync(m_folder.Get()); // the new name itself survives a crash
    } catch (...) {
        Abandon();
        throw;
    }
}

PdfSinkFactory DurableFileSinks() {
    return [](const std::string& fileName) { return std::make_unique<PdfFileSink>(fileName); };
}

PdfFileBatch::PdfFileBatch() = default;

PdfFileBatch::~PdfFileBatch() = default;

PdfSinkFactory PdfFileBatch::Sinks() {
    return [this](const std::string& fileName) {
        return std::make_unique<PdfFileSink>(fileName, this);
    };
}

std::vector<std::string> PdfFileBatch::Commit() {
    std::vector<std::unique_ptr<PdfFileSink>> files = std::move(m_files);
    m_files.clear();
    std::vector<std::string> failed;
    auto fail = [&failed](std::unique_ptr<PdfFileSink>& file) {
        failed.push_back(file->m_fileName);
        file.reset(); // the temporary file goes, the old one stays
    };

    if (files.size() == 1) {
        // A lone file is synced by itself: a sync of its file system would also wait for
        // whatever other programs left unwritten there.
        if (::fsync(files.front()->m_file.Get()) != 0) fail(files.front());
    } else {
        // One sync of each file system writes every file's data and inode (and reports a write
        // error that any of them met, failing them all).
        std::vector<std::pair<dev_t, bool>> fileSystems;
        for (std::unique_ptr<PdfFileSink>& file : files) {
            struct stat st {};
            if (::fstat(file->m_file.Get(), &st) != 0) {
                fail(file);
                continue;
            }
            auto synced = std::find_if(fileSystems.begin(), fileSystems.end(),
                                       [&](const auto& fs) { return fs.first == st.st_dev; });
            if (synced == fileSystems.end())
                synced = fileSystems.insert(fileSystems.end(),
                                            {st.st_dev, ::syncfs(file->m_file.Get()) == 0});
            if (!synced->second) fail(file);
        }
    }

    // Then the names, and one sync of each folder for all the names in it.
    std::vector<std::pair<dev_t, ino_t>> folders;
    std::vector<PdfFileSink*> folderOwners;
    for (std::unique_ptr<PdfFileSink>& file : files) {
        if (!file) continue;
        try {
            file->PutInPlace();
        } catch (const Exception&) {
            fail(file);
            continue;
        }
        struct stat st {};
        const bool known = ::fstat(file->m_folder.Get(), &st) == 0;
        const std::pair folder(st.st_dev, st.st_ino);
        if (!known || std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            if (known) folders.push_back(folder);
            folderOwners.push_back(file.get());
        }
    }
    for (PdfFileSink* owner : folderOwners)
        ::fsync(owner->m_folder.Get()); // as for a single file: the new names survive a crash
    return failed;
}

} // namespace cf
