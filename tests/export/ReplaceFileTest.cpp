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
#include <filesystem>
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
        EXPECT_EQ(e.Message(), "Cannot create file " + folder.string());
    }
    EXPECT_TRUE(fs::is_directory(folder));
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
