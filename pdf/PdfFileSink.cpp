// A stage that writes the bytes to a new file which replaces the named one only when finished,
// and a batch of such files made durable together.
#include "pdf/PdfFileSink.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

#include "platform/RandomBytes.h"

namespace cf {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 64;

// Temporary names: kTempPrefix, then who made the file (boot, process id, process start time),
// then a random part, then kTempSuffix: ".consentform-5baecce1-4711-912345-k3j9x0a2.tmp".
constexpr std::string_view kTempPrefix = ".consentform-";
constexpr std::string_view kTempSuffix = ".tmp";

// The first field of the boot id (eight hex digits), "0" when unknown.
std::string ReadBootId() {
    char id[64] = {};
    if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "re")) {
        if (!std::fgets(id, sizeof id, f)) id[0] = 0;
        std::fclose(f);
    }
    std::string out;
    for (const char* c = id; *c && *c != '-' && out.size() < 8; ++c)
        if ((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')) out += *c;
    return out.size() == 8 ? out : "0";
}

// A process's start time in clock ticks after boot (field 22 of /proc/PID/stat); "0" when
// unknown, "" when there is no such process.
std::string StartTime(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return errno == ENOENT ? "" : "0";
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    const std::string_view stat(buffer, n);
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return "0";
    // The fields after the command's closing parenthesis start with the third.
    std::size_t at = close + 1;
    for (int field = 3; field < 22; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string_view::npos) return "0";
    }
    const std::size_t end = std::min(stat.find(' ', at + 1), stat.size());
    const std::string_view value = stat.substr(at + 1, end - at - 1);
    if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
        return "0";
    return std::string(value);
}

std::string BootId() {
    static const std::string id = ReadBootId();
    return id;
}

// "<boot>-<pid>-<start>" of this process (after a fork, of the child).
std::string ProcessTag() {
    thread_local std::string tag;
    thread_local pid_t taggedIn = 0;
    if (taggedIn != ::getpid()) {
        taggedIn = ::getpid();
        tag = BootId() + "-" + std::to_string(taggedIn) + "-" + StartTime(taggedIn);
    }
    return tag;
}

// True when a temporary name was made by a process that is gone: one of an earlier boot, or
// whose process id now names no process or one started at another time. Names of another form
// are never claimed.
bool LeftByDeadProcess(std::string_view name) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() ||
        name.substr(0, kTempPrefix.size()) != kTempPrefix ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return false;
    name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t dash = i < 3 ? name.find('-') : name.size();
        if (dash == std::string_view::npos || dash == 0) return false;
        parts[i] = name.substr(0, dash);
        name.remove_prefix(std::min(name.size(), dash + 1));
    }
    for (int i = 1; i < 3; ++i)
        if (parts[i].find_first_not_of("0123456789") != std::string_view::npos ||
            parts[i].size() > 18)
            return false;
    const std::string boot = BootId();
    if (parts[0] != "0" && boot != "0" && parts[0] != boot) return true; // before a reboot
    const long long pid = std::stoll(std::string(parts[1]));
    if (pid <= 0 || pid > INT_MAX) return false;
    const std::string start = StartTime(static_cast<pid_t>(pid));
    if (start.empty()) {
        // No such process, or no /proc to tell: ask the kernel.
        return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    return start != "0" && parts[2] != "0" && start != parts[2]; // the number was reused
}

// Removes the temporary files of dead processes from the folder, once per folder and process.
void RemoveLeftovers(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return;
    static std::mutex mutex;
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    static pid_t cleanedIn = 0;
    {
        const std::lock_guard lock(mutex);
        if (cleanedIn != ::getpid()) {
            cleaned.clear(); // a forked worker is a process of its own
            cleanedIn = ::getpid();
        }
        if (!cleaned.emplace(st.st_dev, st.st_ino).second) return;
    }
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir))
        if (LeftByDeadProcess(entry->d_name)) ::unlinkat(folder, entry->d_name, 0);
    ::closedir(dir);
}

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
    std::string out(8, '0');
    for (char& c : out)
        c = digits[random() % (sizeof digits - 1)];
    return out;
}

std::string TempName() {
    return std::string(kTempPrefix) + ProcessTag() + "-" + RandomSuffix() +
           std::string(kTempSuffix);
}

// Why an existing target that is not a regular file is refused; empty when it may be replaced.
std::string RefusedTarget(const std::string& fileName, const struct stat& st) {
    auto kind = [](mode_t mode) -> std::string {
        if (S_ISDIR(mode)) return "a folder";
        if (S_ISFIFO(mode)) return "a pipe (FIFO)";
        if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
        if (S_ISSOCK(mode)) return "a socket";
        return {};
    };
    if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? "" : "it is " + kind(st.st_mode);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(fileName.c_str(), target, sizeof target);
    if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)).substr(0, 6) == "/proc/")
        return "it is a link to a process's open file";
    struct stat pointed {};
    if (::stat(fileName.c_str(), &pointed) == 0 && !S_ISREG(pointed.st_mode) &&
        !S_ISDIR(pointed.st_mode))
        return "it is a link to " + kind(pointed.st_mode);
    return {};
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
      m_tempName(std::exchange(other.m_tempName, {})),
      m_unnamed(std::exchange(other.m_unnamed, false)),
      m_batch(std::exchange(other.m_batch, nullptr)) {}

PdfFileSink::PdfFileSink(const std::string& fileName, PdfFileBatch* batch)
    : m_fileName(fileName), m_batch(batch) {
    const CannotCreateFile cannotCreate(fileName, {});
    const std::size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    m_baseName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (m_baseName.empty() || m_baseName == "." || m_baseName == "..") throw cannotCreate;

    struct stat st {};
    const bool exists = ::lstat(fileName.c_str(), &st) == 0;
    if (exists) {
        if (std::string why = RefusedTarget(fileName, st); !why.empty())
            throw CannotCreateFile(fileName, why);
        // A file we could not have overwritten in place is not replaced either.
        if (S_ISREG(st.st_mode) && ::access(fileName.c_str(), W_OK) != 0) throw cannotCreate;
    }
    m_folder = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_folder) throw cannotCreate;
    struct statfs fs {};
    if (::fstatfs(m_folder.Get(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
        throw CannotCreateFile(fileName, "it is a process's open file");
    RemoveLeftovers(m_folder.Get());
    OpenTemporary();
    if (!m_file) throw cannotCreate;
    if (exists && S_ISREG(st.st_mode)) {
        // The replaced file's owner and group where this process may give them (a group of its
        // own at least), then its permissions.
        if (::fchown(m_file.Get(), st.st_uid, st.st_gid) != 0)
            (void)::fchown(m_file.Get(), static_cast<uid_t>(-1), st.st_gid);
        (void)::fchmod(m_file.Get(), st.st_mode & 0777);
    }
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
        const std::string name = TempName();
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
#if defined(__linux__)
        // A large piece (a page of pictures) starts on its way to the disk now, while the rest
        // of the file is made: the flush at the end then waits for less. Only a hint; the
        // flush makes the file durable either way.
        ::sync_file_range(m_file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        return;
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
}

void PdfFileSink::Overwrite(std::int64_t offset, std::string_view bytes) {
    if (!m_file || offset < 0) throw Exception("Stream write error");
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
    if (!m_file || offset < 0) throw Exception("Stream read error");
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
            const std::string name = TempName();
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
