// An export replaces its file whole or not at all: failures during the export leave the old
// file byte for byte, a finished export leaves the new file whole, and no temporary file stays.
#include "pdf/PdfFileSink.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Exception.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "ThreePageReport.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <functional>
#include <new>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "%PDF-1.5\r\nthe form exported yesterday\r\n%%EOF\r\n";

// An export that runs `atPage` when it starts the page with that index.
class HookedExport : public TfrxPDFExport {
public:
    HookedExport(int page, std::function<void()> hook) : m_page(page), m_hook(std::move(hook)) {}
    void StartPage(TfrxReportPage& page, int index) override {
        if (index == m_page) m_hook();
        TfrxPDFExport::StartPage(page, index);
    }

private:
    int m_page;
    std::function<void()> m_hook;
};

// What a failure must leave: the old file as it was, or a whole new one.
enum class Leaves { OldFile, NewFile };

struct FailureCase {
    const char* Name;
    Leaves Expected;
    // Runs the export(s) against `out`; `exportTo` exports the three pages with a given filter.
    std::function<void(const fs::path& out,
                       const std::function<bool(TfrxPDFExport&, const fs::path&)>& exportTo)>
        Attempt;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.Name;
}

// Runs `body` in a child process and gives its wait status.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class ReplaceFile : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        TfrxMemoView& memo = test::DesignThreePages(m_report, u"Pagina [Page#]");
        memo.SetBounds(20, 20, 300, 30);
        ASSERT_TRUE(m_report.PrepareReport(true));
        ASSERT_EQ(m_report.PreviewPages().Count(), 3);
    }

    bool ExportTo(TfrxPDFExport& pdf, const fs::path& file) {
        pdf.Report = &m_report;
        pdf.ShowDialog = false;
        pdf.ShowProgress = false;
        pdf.FileName = file.string();
        return test::ExportShowingErrors(m_report, pdf);
    }

    // Every name in the folder other than the expected ones.
    std::set<std::string> Strays(const std::set<std::string>& expected) const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            if (!expected.count(entry.path().filename().string()))
                out.insert(entry.path().filename().string());
        return out;
    }

    test::TempDir m_dir;
    test::RecordingMessageBox m_box;
    TfrxReport m_report;
};

TEST_P(ReplaceFile, OldFileStaysOrNewFileIsWholeAndNoTemporaryFileIsLeft) {
    const FailureCase& c = GetParam();
    const fs::path out = m_dir.Path() / "Halvor_Beta.pdf";
    test::WriteFile(out, kOldBytes);
    c.Attempt(out,
              [this](TfrxPDFExport& pdf, const fs::path& file) { return ExportTo(pdf, file); });

    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(out))) << "no regular file left";
    if (c.Expected == Leaves::OldFile) {
        EXPECT_EQ(test::ReadFile(out), kOldBytes);
    } else {
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(out, &details)) << details;
        const test::RunResult pages = test::RunPdfTool("qpdf", {"--show-npages", out.string()});
        EXPECT_EQ(pages.Stdout, "3\n");
    }
    EXPECT_EQ(Strays({"Halvor_Beta.pdf", "victim.txt"}), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReplaceFile,
    ::testing::Values(
        FailureCase{"finished", Leaves::NewFile,
                    [](const fs::path& out, const auto& exportTo) {
                        TfrxPDFExport pdf;
                        EXPECT_TRUE(exportTo(pdf, out));
                        // A new file takes its permissions from the umask.
                        const mode_t mask = ::umask(0);
                        ::umask(mask);
                        EXPECT_EQ(static_cast<mode_t>(fs::status(out).permissions()), 0666 & ~mask);
                    }},
        // The file system refuses more than a few kilobytes (as a full disk does).
        FailureCase{"no_space", Leaves::OldFile,
                    [](const fs::path& out, const auto& exportTo) {
                        const int status = InChild([&] {
                            std::signal(SIGXFSZ, SIG_IGN);
                            const rlimit limit{2048, 2048};
                            ::setrlimit(RLIMIT_FSIZE, &limit);
                            TfrxPDFExport pdf;
                            return exportTo(pdf, out) ? 0 : 1;
                        });
                        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
                    }},
        FailureCase{"killed_between_pages", Leaves::OldFile,
                    [](const fs::path& out, const auto& exportTo) {
                        const int status = InChild([&] {
                            HookedExport pdf(1, [] { std::raise(SIGKILL); });
                            exportTo(pdf, out);
                            return 0;
                        });
                        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                    }},
        FailureCase{"allocation_failure", Leaves::OldFile,
                    [](const fs::path& out, const auto& exportTo) {
                        HookedExport pdf(1, [] { throw std::bad_alloc(); });
                        EXPECT_THROW(exportTo(pdf, out), std::bad_alloc);
                    }},
        // The batch front end's setting: a page that fails leaves no unfinished document.
        FailureCase{"page_error_without_partial_document", Leaves::OldFile,
                    [](const fs::path& out, const auto& exportTo) {
                        HookedExport pdf(1, [] { throw Exception("page two failed"); });
                        pdf.KeepPartialDocument = false;
                        EXPECT_FALSE(exportTo(pdf, out));
                    }},
        FailureCase{"planted_link", Leaves::NewFile,
                    [](const fs::path& out, const auto& exportTo) {
                        const fs::path victim = out.parent_path() / "victim.txt";
                        test::WriteFile(victim, "not a PDF");
                        fs::remove(out);
                        fs::create_symlink(victim, out);
                        TfrxPDFExport pdf;
                        EXPECT_TRUE(exportTo(pdf, out));
                        EXPECT_EQ(test::ReadFile(victim), "not a PDF");
                    }},
        // Both writers are inside their documents at the same time; the last rename wins.
        FailureCase{"two_writers_at_once", Leaves::NewFile,
                    [](const fs::path& out, const auto& exportTo) {
                        int toB[2], toA[2];
                        ASSERT_EQ(::pipe(toB), 0);
                        ASSERT_EQ(::pipe(toA), 0);
                        auto writer = [&](int signal, int wait) {
                            return [&, signal, wait] {
                                HookedExport pdf(1, [&] {
                                    char c = 'x';
                                    if (::write(signal, &c, 1) != 1 || ::read(wait, &c, 1) != 1)
                                        ::_exit(3);
                                });
                                return exportTo(pdf, out) ? 0 : 1;
                            };
                        };
                        std::fflush(nullptr);
                        const pid_t a = ::fork();
                        if (a == 0) ::_exit(writer(toB[1], toA[0])());
                        const int statusB = InChild(writer(toA[1], toB[0]));
                        int statusA = 0;
                        ::waitpid(a, &statusA, 0);
                        for (int fd : {toB[0], toB[1], toA[0], toA[1]})
                            ::close(fd);
                        EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
                        EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;
                    }}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

TEST(FileSinkTarget, AFolderAtTheNameCannotBeReplaced) {
    test::TempDir dir;
    const fs::path folder = dir.Path() / "x.pdf";
    fs::create_directory(folder);
    try {
        PdfFileSink sink(folder.string());
        ADD_FAILURE() << "a sink was opened over a folder";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + folder.string() + ": it is a folder");
    }
    EXPECT_TRUE(fs::is_directory(folder));
}

// A target that is not a file, or a link to one that is not, is never opened: the sink refuses
// it with the reason and leaves it as it was.
TEST(FileSinkTarget, TargetsThatAreNotFilesAreRefusedWithTheReason) {
    test::TempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader is waiting, so that a sink that opened the pipe would not block but write.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const fs::path socketPath = dir.Path() / "socket";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A link into a process's open files, such as /dev/stdout, here to a regular file.
    const fs::path regular = dir.Path() / "regular";
    test::WriteFile(regular, kOldBytes);
    const int open = ::open(regular.c_str(), O_WRONLY);
    ASSERT_GE(open, 0);
    fs::create_symlink("/proc/self/fd/" + std::to_string(open), dir.Path() / "stdout");
    fs::create_symlink(fifo, dir.Path() / "to-fifo");
    fs::create_symlink("/dev/null", dir.Path() / "to-device");
    fs::create_symlink(socketPath, dir.Path() / "to-socket");

    struct Case {
        const char* Name;
        const char* Reason;
    };
    for (const Case& c : {Case{"fifo", "it is a pipe (FIFO)"}, Case{"socket", "it is a socket"},
                          Case{"stdout", "it is a link to a process's open file"},
                          Case{"to-fifo", "it is a link to a pipe (FIFO)"},
                          Case{"to-device", "it is a link to a device"},
                          Case{"to-socket", "it is a link to a socket"}}) {
        const fs::path target = dir.Path() / c.Name;
        const fs::file_status before = fs::symlink_status(target);
        try {
            PdfFileSink sink(target.string());
            sink.Write("%PDF-1.5");
            sink.Finish();
            ADD_FAILURE() << c.Name << ": the target was written";
        } catch (const CannotCreateFile& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + target.string() + ": " + c.Reason);
            EXPECT_EQ(e.Reason, c.Reason);
        }
        EXPECT_EQ(fs::symlink_status(target).type(), before.type()) << c.Name;
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe was written";
    EXPECT_EQ(test::ReadFile(regular), kOldBytes);
    for (int fd : {reader, sock, open})
        ::close(fd);
}

// Temporary names do not grow with the target's name: a name of the file system's full length
// is written, as a new file and over an old one.
TEST(FileSinkTarget, ANameOfTheFullLengthIsWritten) {
    test::TempDir dir;
    for (std::size_t length : {227u, 244u, 255u}) {
        const fs::path file = dir.Path() / (std::string(length - 4, 'n') + ".pdf");
        for (int round = 0; round < 2; ++round) { // new, then replacing
            PdfFileSink sink(file.string());
            sink.Write(kOldBytes);
            EXPECT_NO_THROW(sink.Finish()) << length;
        }
        EXPECT_EQ(test::ReadFile(file), kOldBytes) << length;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

// The boot id's first field and a process's start time, as the kernel gives them.
std::string BootIdField() {
    return test::ReadFile("/proc/sys/kernel/random/boot_id").substr(0, 8);
}
std::string StartTimeOf(pid_t pid) {
    const std::string stat = test::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22; ++n)
        fields >> field;
    return field;
}

TEST(FileSinkTarget, TemporaryFilesOfDeadProcessesAreRemovedByTheNextWriterInTheFolder) {
    test::TempDir dir;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // its number names no process now
    const std::string boot = BootIdField();
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    auto name = [](const std::string& boot, const std::string& pid, const std::string& start) {
        return ".consentform-" + boot + "-" + pid + "-" + start + "-a1b2c3d4.tmp";
    };
    const std::set<std::string> dead = {
        name(boot, std::to_string(child), "12345"),
        name(boot, self, std::to_string(std::stoll(StartTimeOf(::getpid())) + 1)), // reused pid
        name(boot == "00000000" ? "11111111" : "00000000", self, StartTimeOf(::getpid())),
    };
    const std::set<std::string> kept = {
        name(boot, self, StartTimeOf(::getpid())),
        name(boot, parent, StartTimeOf(::getppid())),
        ".Halvor_Beta.pdf.0123456789ab.tmp", // not a name of this kind
        ".consentform-notes.tmp",
        "Halvor_Beta.pdf",
    };
    for (const std::string& n : dead)
        test::WriteFile(dir.Path() / n, kOldBytes);
    for (const std::string& n : kept)
        test::WriteFile(dir.Path() / n, kOldBytes);

    {
        PdfFileSink sink((dir.Path() / "Halvor_Gamma.pdf").string());
        sink.Write(kOldBytes);
        sink.Finish();
    }
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert("Halvor_Gamma.pdf");
    EXPECT_EQ(left, expected);
}

TEST(FileSinkTarget, AReplacedFileKeepsItsPermissionsOwnerAndGroup) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "Halvor_Beta.pdf";
    test::WriteFile(file, kOldBytes);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Only root may give a file away; any other user keeps its own.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 1234 : ::geteuid();
    const gid_t group = root ? 5678 : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    {
        PdfFileSink sink(file.string());
        sink.Write("%PDF-1.5 new");
        sink.Finish();
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(test::ReadFile(file), "%PDF-1.5 new");
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
}

TEST(FileSinkTarget, AnAbandonedSinkLeavesTheOldFileAndNothingElse) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "a.pdf";
    test::WriteFile(file, kOldBytes);
    {
        PdfFileSink sink(file.string());
        sink.Write(std::string(200000, 'x')); // more than the sink buffers
        sink.Abandon();
    }
    {
        PdfFileSink sink(file.string());
        sink.Write("half a document");
    } // destroyed without Finish
    EXPECT_EQ(test::ReadFile(file), kOldBytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace cf
