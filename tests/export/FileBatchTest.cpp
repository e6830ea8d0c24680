// Files finished in a batch: nothing under the target names and the old files as they were until
// the batch is committed, then every file whole in its place; a file that cannot be put in place
// fails alone; a batch dropped or a process killed before the commit leaves only the old files.
#include "pdf/PdfFileSink.h"
#include "pdf/TfrxPDFExport.h"
#include "support/TestSupport.h"
#include "ThreePageReport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "%PDF-1.5\r\nthe form exported yesterday\r\n%%EOF\r\n";

// The names in a folder, hidden ones included.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A new document for each name: more than a sink buffers, and different for each file.
std::string NewBytes(const std::string& name) {
    return "%PDF-1.5\r\n" + name + std::string(150000, 'x') + "\r\n%%EOF\r\n";
}

// Writes the file through a sink of the factory and finishes it.
void WriteAndFinish(const fs::path& file, const PdfSinkFactory& sinks = DurableFileSinks()) {
    const std::unique_ptr<PdfSink> sink = sinks(file.string());
    sink->Write(NewBytes(file.filename().string()));
    sink->Finish();
}

class FileBatchTest : public ::testing::Test {
protected:
    void SetUp() override { test::WriteFile(Dir() / "a.pdf", kOldBytes); }
    fs::path Dir() const { return m_dir.Path(); }
    void ExpectOnlyTheOldFile() const {
        EXPECT_EQ(Names(Dir()), std::set<std::string>{"a.pdf"});
        EXPECT_EQ(test::ReadFile(Dir() / "a.pdf"), kOldBytes);
    }

    test::TempDir m_dir;
};

TEST_F(FileBatchTest, FilesTakeTheirPlacesOnlyWhenCommitted) {
    PdfFileBatch batch;
    WriteAndFinish(Dir() / "a.pdf", batch.Sinks());
    WriteAndFinish(Dir() / "b.pdf", batch.Sinks());
    fs::create_directory(Dir() / "sub");
    WriteAndFinish(Dir() / "sub" / "c.pdf", batch.Sinks());
    EXPECT_EQ(batch.Size(), 3u);
    EXPECT_EQ(Names(Dir()), (std::set<std::string>{"a.pdf", "sub"}));
    EXPECT_EQ(test::ReadFile(Dir() / "a.pdf"), kOldBytes);
    EXPECT_TRUE(fs::is_empty(Dir() / "sub"));

    EXPECT_TRUE(batch.Commit().empty());
    EXPECT_EQ(batch.Size(), 0u);
    EXPECT_EQ(Names(Dir()), (std::set<std::string>{"a.pdf", "b.pdf", "sub"}));
    EXPECT_EQ(Names(Dir() / "sub"), std::set<std::string>{"c.pdf"});
    for (const fs::path& file : {Dir() / "a.pdf", Dir() / "b.pdf", Dir() / "sub" / "c.pdf"})
        EXPECT_EQ(test::ReadFile(file), NewBytes(file.filename().string())) << file;

    // The batch takes the files finished after a commit too.
    WriteAndFinish(Dir() / "d.pdf", batch.Sinks());
    EXPECT_FALSE(fs::exists(Dir() / "d.pdf"));
    EXPECT_TRUE(batch.Commit().empty());
    EXPECT_EQ(test::ReadFile(Dir() / "d.pdf"), NewBytes("d.pdf"));
}

TEST_F(FileBatchTest, ADurableSinkTakesItsPlaceWhenFinishedBatchOpenOrNot) {
    PdfFileBatch open;
    {
        PdfFileBatch inner;
        WriteAndFinish(Dir() / "b.pdf", inner.Sinks());
        EXPECT_EQ(inner.Size(), 1u);
    }
    WriteAndFinish(Dir() / "a.pdf");
    EXPECT_EQ(open.Size(), 0u);
    EXPECT_EQ(test::ReadFile(Dir() / "a.pdf"), NewBytes("a.pdf"));
    EXPECT_EQ(Names(Dir()), std::set<std::string>{"a.pdf"});
}

TEST_F(FileBatchTest, EachBatchTakesTheFilesOfItsOwnSinks) {
    PdfFileBatch outer;
    {
        PdfFileBatch inner;
        WriteAndFinish(Dir() / "b.pdf", inner.Sinks());
        EXPECT_EQ(inner.Size(), 1u);
        EXPECT_EQ(outer.Size(), 0u);
        EXPECT_TRUE(inner.Commit().empty());
    }
    WriteAndFinish(Dir() / "c.pdf", outer.Sinks());
    EXPECT_EQ(outer.Size(), 1u);
    EXPECT_TRUE(outer.Commit().empty());
    EXPECT_EQ(Names(Dir()), (std::set<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
}

TEST_F(FileBatchTest, AnExportHandedTheBatchsSinksLeavesItsFileToTheBatch) {
    TfrxReport report;
    test::DesignThreePages(report, u"Pagina [Page#]");
    ASSERT_TRUE(report.PrepareReport(true));
    PdfFileBatch batch;
    TfrxPDFExport pdf;
    pdf.Report = &report;
    pdf.ShowDialog = false;
    pdf.SinkFactory = batch.Sinks();
    pdf.FileName = (Dir() / "a.pdf").string();
    ASSERT_TRUE(report.PreviewPages().Export(&pdf));
    EXPECT_EQ(batch.Size(), 1u);
    ExpectOnlyTheOldFile();
    EXPECT_TRUE(batch.Commit().empty());
    const std::string bytes = test::ReadFile(Dir() / "a.pdf");
    EXPECT_EQ(bytes.rfind("%PDF-1.5\r\n", 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "%%EOF\r\n");
}

TEST_F(FileBatchTest, ABatchDroppedWithoutCommitLeavesTheOldFiles) {
    {
        PdfFileBatch batch;
        WriteAndFinish(Dir() / "a.pdf", batch.Sinks());
        WriteAndFinish(Dir() / "b.pdf", batch.Sinks());
        ASSERT_EQ(batch.Size(), 2u);
    }
    ExpectOnlyTheOldFile();
}

TEST_F(FileBatchTest, AFileThatCannotTakeItsPlaceFailsAlone) {
    PdfFileBatch batch;
    WriteAndFinish(Dir() / "a.pdf", batch.Sinks());
    WriteAndFinish(Dir() / "b.pdf", batch.Sinks());
    WriteAndFinish(Dir() / "c.pdf", batch.Sinks());
    // A folder with something in it now stands where b.pdf would go: the rename fails.
    fs::create_directory(Dir() / "b.pdf");
    test::WriteFile(Dir() / "b.pdf" / "keep", "x");
    EXPECT_EQ(batch.Commit(), std::vector<std::string>{(Dir() / "b.pdf").string()});
    EXPECT_EQ(Names(Dir()), (std::set<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
    EXPECT_TRUE(fs::is_directory(Dir() / "b.pdf"));
    EXPECT_EQ(test::ReadFile(Dir() / "a.pdf"), NewBytes("a.pdf"));
    EXPECT_EQ(test::ReadFile(Dir() / "c.pdf"), NewBytes("c.pdf"));
}

TEST_F(FileBatchTest, AProcessKilledBeforeTheCommitLeavesTheOldFilesOnly) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PdfFileBatch batch;
        WriteAndFinish(Dir() / "a.pdf", batch.Sinks());
        WriteAndFinish(Dir() / "b.pdf", batch.Sinks());
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ExpectOnlyTheOldFile();
}

} // namespace
} // namespace cf
