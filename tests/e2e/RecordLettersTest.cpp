// Letters of a record on their way to the page and the file name: decomposed marks, long lines,
// names that read right to left.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace cf {
namespace {

namespace fs = std::filesystem;

class RecordLetters : public ::testing::Test {
protected:
    test::RunResult Run(const std::vector<std::string>& args = {}) {
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    void WriteRecord(const std::string& bytes) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", bytes);
    }
    // The text layer of a file as pdftotext gives it.
    static std::string TextOf(const fs::path& pdf) {
        auto r = test::Run("/usr/bin/pdftotext", {"-enc", "UTF-8", pdf.string(), "-"});
        EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
        return r.Stdout;
    }
    fs::path Vantory() const { return m_drive.Path() / "Vantory"; }

    test::TempDir m_drive;
};

// "Țăranu" written as T + U+0326, a + U+0306: the name on the page and in the file name is the
// composed one.
TEST_F(RecordLetters, DecomposedMarksStayOnTheirLetters) {
    WriteRecord("ALFA IFN;Ion T\xCC\xA6"
                "a\xCC\x86ranu;01.02.2018\r\n");
    auto r = Run({"--vector-text"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const fs::path pdf = Vantory() / "Halvor_Ion \xC8\x9A\xC4\x83ranu.pdf";
    EXPECT_EQ(r.Stdout, pdf.string() + "\n");
    ASSERT_TRUE(fs::is_regular_file(pdf));
    EXPECT_NE(TextOf(pdf).find("Ion \xC8\x9A\xC4\x83ranu"), std::string::npos) << TextOf(pdf);
}

// A Hebrew name comes back from the text layer in reading order wherever the form is written as
// text: on the vector road, tagged, and protected (the design's font has Hebrew letters).
TEST_F(RecordLetters, ARightToLeftNameReadsInItsOrder) {
    const std::string name = "\xD7\x93\xD7\x95\xD7\x93 \xD7\x9B\xD7\x94\xD7\x9F"; // David Cohen
    WriteRecord("CAR Sanatatea;" + name + ";01.02.2018\r\n");
    const fs::path pdf = m_drive.Path() / "form.pdf";
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--vector-text"},
          {"--accessible"},
          {"--accessible", "--user-password", "pw", "--encryption", "aes256"}}) {
        SCOPED_TRACE(options.back());
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-o", pdf.string()});
        const auto r = Run(args);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        auto text =
            test::Run("/usr/bin/pdftotext", {"-enc", "UTF-8", "-upw", "pw", pdf.string(), "-"});
        ASSERT_EQ(text.ExitCode, 0) << text.Stderr;
        // pdftotext marks the name as embedded right-to-left text (U+202B ... U+202C).
        for (const std::string& line :
             {"Nume si Prenume \xE2\x80\xAB" + name + "\xE2\x80\xAC",
              "Subsemnatul/(a) \xE2\x80\xAB" + name + "\xE2\x80\xAC, in calitate de girant"})
            EXPECT_NE(text.Stdout.find(line), std::string::npos) << line << "\n" << text.Stdout;
    }
}

// A first line longer than the reader's buffer, cut inside a two-byte letter of an unused
// fourth field: the first three fields keep their letters.
TEST_F(RecordLetters, ALongLineCutInsideALetterKeepsItsEncoding) {
    std::string line = "ALFA IFN;\xC8\x98tefan \xC8\x9A\xC4\x83ranu;01.02.2018;";
    if (line.size() % 2 == 1) line += 'x';
    // Two-byte letters from an even offset: the 10 239th byte, the last one read, is the first
    // half of one.
    while (line.size() < 12000)
        line += "\xC4\x83";
    WriteRecord(line + "\r\n");
    auto r = Run();
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const fs::path pdf = Vantory() / "Halvor_\xC8\x98tefan \xC8\x9A\xC4\x83ranu.pdf";
    EXPECT_EQ(r.Stdout, pdf.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(pdf));
}

} // namespace
} // namespace cf
