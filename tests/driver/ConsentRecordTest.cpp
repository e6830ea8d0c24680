// The record type: a line read once, its fields by name; record files that give no record.
#include "driver/ConsentRecord.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

// FromLine splits on semicolons and names the first three fields. Missing fields come out empty,
// and an empty field between separators stays empty: "A;;x" gives Guarantor "". Backslashes and
// double quotes pass through as they are. Line always holds the whole input unchanged.
TEST(ConsentRecordTest, NamesTheFirstThreeFieldsAndKeepsTheLine) {
    struct Case {
        std::string Line, Fund, Guarantor, Date;
    };
    for (const Case& c : {Case{"Alpha;Beta Gamma;01.02.2018", "Alpha", "Beta Gamma", "01.02.2018"},
                          // Fields beyond the third stay in the line, for the variables.
                          Case{"a;b;c;d;e", "a", "b", "c"}, Case{"", "", "", ""},
                          Case{"Fund only", "Fund only", "", ""}, Case{"A;;x", "A", "", "x"},
                          Case{"A\\B;say \"hi\";", "A\\B", "say \"hi\"", ""}}) {
        const ConsentRecord record = ConsentRecord::FromLine(c.Line);
        EXPECT_EQ(record.Fund, c.Fund) << c.Line;
        EXPECT_EQ(record.Guarantor, c.Guarantor) << c.Line;
        EXPECT_EQ(record.Date, c.Date) << c.Line;
        EXPECT_EQ(record.Line, c.Line);
    }
}

// Each test points CONSENTFORM_DRIVE_C at its own temporary directory and unsets it afterwards.
// Paths written as C:\... then resolve under that directory.
class RecordFileRead : public ::testing::Test {
protected:
    RecordFileRead() { setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1); }
    ~RecordFileRead() override { unsetenv("CONSENTFORM_DRIVE_C"); }

    test::TempDir m_drive;
};

TEST_F(RecordFileRead, ReadsTheTrimmedLineThroughTheDrivePath) {
    // The file starts with spaces, ends its lines in CRLF and holds a second line. Only the first
    // line is read, with the spaces and line end stripped.
    test::WriteFile(m_drive.Path() / "FIR" / "N", "  Alpha;Beta;01.02.2018\r\nsecond;line\r\n");
    RecordFileProblem problem = RecordFileProblem::NotARegularFile;
    // C:\FIR\N is resolved through the drive variable to <temp dir>/FIR/N, where the file was just
    // written.
    const std::optional<ConsentRecord> record = ReadConsentRecord("C:\\FIR\\N", &problem);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Line, "Alpha;Beta;01.02.2018");
    EXPECT_EQ(record->Guarantor, "Beta");
}

TEST_F(RecordFileRead, AFileThatGivesNoRecordSaysWhy) {
    fs::create_directories(m_drive.Path() / "folder");
    const fs::path pipe = m_drive.Path() / "pipe";
    // A FIFO exists on disk but is not a regular file, which gives the third kind of problem.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string File;
        const char* Message;
    };
    // The absent file and the FIFO are given as host paths. The folder is reached through the
    // drive mapping, and a folder gives the same message as a missing file.
    for (const Case& c :
         {Case{(m_drive.Path() / "absent").string(), "the record file cannot be opened"},
          Case{"C:\\folder", "the record file cannot be opened"},
          Case{pipe.string(), "the record file is not a regular file"}}) {
        // The problem is reset to its value-initialized state for each case. RecordFileMessage
        // turns whatever the failed read stored into text.
        RecordFileProblem problem{};
        EXPECT_FALSE(ReadConsentRecord(c.File, &problem)) << c.File;
        EXPECT_STREQ(RecordFileMessage(problem), c.Message) << c.File;
    }
}

} // namespace
} // namespace cf
