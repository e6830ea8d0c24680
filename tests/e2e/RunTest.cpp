// The batch front end run on real record files in a temporary drive.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

class BatchRun : public ::testing::Test {
protected:
    test::RunResult Run(const std::vector<std::string>& args = {}) {
        return test::Run(CF_EXPORT_EXE, args, {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string()});
    }
    void WriteRecord(const std::string& bytes) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", bytes);
    }
    fs::path Vantory() const { return m_drive.Path() / "Vantory"; }

    test::TempDir m_drive;
};

// The batch front end reads a small fontconfig configuration and lets Qt's font engines take
// their rendering settings from it; with FONTCONFIG_FILE set it uses the system's configuration
// for everything. Both draw the same pixels: the page content (text and JPEG pictures) is the
// same byte for byte.
TEST_F(BatchRun, SmallFontConfigurationDrawsAsTheSystemOne) {
    WriteRecord("ALFA IFN;\xC8\x98tefan \xC8\x9A\xC4\x83ranu-Popescu;01.02.2018\r\n");
    const std::string drive = "CONSENTFORM_DRIVE_C=" + m_drive.Path().string();
    std::string contents[2];
    const std::vector<std::string> environments[2] = {
        {drive}, {drive, "FONTCONFIG_FILE=/etc/fonts/fonts.conf"}};
    for (int i = 0; i < 2; ++i) {
        const fs::path pdf = m_drive.Path() / ("form" + std::to_string(i) + ".pdf");
        auto r = test::Run(CF_EXPORT_EXE, {"-o", pdf.string()}, environments[i]);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        auto content =
            test::Run("/usr/bin/qpdf", {"--show-object=2", "--filtered-stream-data", pdf.string()});
        ASSERT_EQ(content.ExitCode, 0) << content.Stderr;
        contents[i] = content.Stdout;
    }
    EXPECT_GT(contents[0].size(), 400'000u) << "the two memos' pictures";
    EXPECT_TRUE(contents[0] == contents[1]) << "the page content differs";
}

// What a run resolved and measured of its fonts, and the glyph images the picture road drew, are
// kept in the user's cache folder for the next run, which then reads no fontconfig rules,
// measures nothing it kept and draws no glyph it has. The file stays what it was without the
// cache, on both roads, also when the cache files were damaged meanwhile.
TEST_F(BatchRun, TheFontAndGlyphCachesGiveTheSamePageAsFreshLookups) {
    WriteRecord("ALFA IFN;\xC8\x98tefan \xC8\x9A\xC4\x83ranu-Popescu;01.02.2018\r\n");
    const fs::path cache = m_drive.Path() / "cache";
    const fs::path file = cache / "consentform" / "fonts";
    const std::vector<std::string> env = {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                                          "XDG_CACHE_HOME=" + cache.string()};
    for (const char* road : {"", "--vector-text"}) {
        SCOPED_TRACE(*road ? road : "picture road");
        fs::remove_all(cache);
        std::string contents[3];
        const fs::path glyphs = cache / "consentform" / "glyphs";
        for (int i = 0; i < 3; ++i) {
            if (i == 2) {
                test::WriteFile(file, "consentform font cache 1\nenvironment\t");
                // The picture road drew its glyphs once; each file of them now cut short.
                if (fs::exists(glyphs))
                    for (const auto& kept : fs::directory_iterator(glyphs))
                        fs::resize_file(kept.path(), fs::file_size(kept.path()) / 2);
            }
            const fs::path pdf = m_drive.Path() / ("form" + std::to_string(i) + ".pdf");
            std::vector<std::string> args = {"-o", pdf.string()};
            if (*road) args.push_back(road);
            auto r = test::Run(CF_EXPORT_EXE, args, env);
            ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
            ASSERT_TRUE(fs::is_regular_file(file)) << "run " << i;
            EXPECT_EQ(fs::exists(glyphs) && !fs::is_empty(glyphs), !*road) << "run " << i;
            auto content = test::Run("/usr/bin/qpdf", {"--show-object=2", "--filtered-stream-data",
                                                       pdf.string()});
            ASSERT_EQ(content.ExitCode, 0) << content.Stderr;
            contents[i] = content.Stdout;
        }
        EXPECT_FALSE(contents[0].empty());
        EXPECT_TRUE(contents[1] == contents[0]) << "the run with the cache drew another page";
        EXPECT_TRUE(contents[2] == contents[0]) << "the run after a damaged cache";
        const std::string kept = test::ReadFile(file);
        EXPECT_NE(kept.find("\tTimes New Roman\t"), std::string::npos) << kept.substr(0, 200);
        EXPECT_NE(kept.find("LiberationSerif-Italic.ttf\t0\t108\t"), std::string::npos);
        if (*road) continue;
        // The glyphs are the kept ones: with the last pixels of each file made blank (the files
        // staying whole), the page is another.
        for (const auto& kept : fs::directory_iterator(glyphs)) {
            std::string bytes = test::ReadFile(kept.path());
            std::fill(bytes.end() - 64, bytes.end(), '\0');
            test::WriteFile(kept.path(), bytes);
        }
        const fs::path pdf = m_drive.Path() / "blanked.pdf";
        ASSERT_EQ(test::Run(CF_EXPORT_EXE, {"-o", pdf.string()}, env).ExitCode, 0);
        auto content = test::Run("/usr/bin/qpdf", {"--show-object=2", "--filtered-stream-data",
                                                   pdf.string()});
        EXPECT_TRUE(content.Stdout != contents[0]) << "the run drew the glyphs afresh";
    }
}

TEST_F(BatchRun, NoRecordFileGivesExitOneAndCreatesNothing) {
    auto r = Run();
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_FALSE(fs::exists(Vantory()));
    EXPECT_TRUE(r.Stdout.empty());
    // The reason and the path it looked at.
    EXPECT_EQ(r.Stderr, "consentform-export: " + (m_drive.Path() / "FIR" / "N").string() +
                            ": no record: the record file cannot be read (No such file or "
                            "directory)\n");
}

TEST_F(BatchRun, RecordThatIsADirectoryGivesExitOne) {
    fs::create_directories(m_drive.Path() / "FIR" / "N");
    auto r = Run();
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Stderr.find((m_drive.Path() / "FIR" / "N").string() +
                            ": no record: the record file cannot be read (it is a folder)"),
              std::string::npos)
        << r.Stderr;
    EXPECT_FALSE(fs::exists(Vantory()));
}

TEST_F(BatchRun, ThreeFieldsWriteThePresetFile) {
    WriteRecord("Alpha;Beta Gamma;01.02.2018\r\n");
    auto r = Run();
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const fs::path pdf = Vantory() / "Halvor_Beta Gamma.pdf";
    EXPECT_EQ(r.Stdout, pdf.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(pdf));
    EXPECT_EQ(test::ReadFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(test::ReadFile(m_drive.Path() / "FIR" / "N"), "Alpha;Beta Gamma;01.02.2018\r\n");
}

TEST_F(BatchRun, SlashesInTheNameStayInsideTheOutputFolder) {
    WriteRecord("Alpha;../..\\evil/name;01.02.2018\r\n");
    auto r = Run();
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_TRUE(fs::is_regular_file(Vantory() / "Halvor_.._.._evil_name.pdf")) << r.Stdout;
}

TEST_F(BatchRun, ExistingOutputFolderIsLeftAlone) {
    fs::create_directories(Vantory());
    test::WriteFile(Vantory() / "keep.txt", "x");
    WriteRecord("Alpha;Beta;01.02.2018");
    ASSERT_EQ(Run().ExitCode, 0);
    EXPECT_EQ(test::ReadFile(Vantory() / "keep.txt"), "x");
}

TEST_F(BatchRun, MissingFieldFailsThePreparationWithTheErrorBoxText) {
    WriteRecord("Alpha;Beta\r\n");
    auto r = Run();
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_NE(r.Stderr.find("A aparut urmatoarea eroare:"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("Memo2: "), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("param3"), std::string::npos) << r.Stderr;
    EXPECT_FALSE(fs::exists(Vantory() / "Halvor_Beta.pdf"));
}

TEST_F(BatchRun, EmptyRecordHasOnlyParam1AndANamelessFileName) {
    WriteRecord("");
    auto r = Run();
    EXPECT_EQ(r.ExitCode, 3);
    EXPECT_NE(r.Stderr.find("Memo8: "), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("param2"), std::string::npos) << r.Stderr;
    EXPECT_TRUE(fs::is_directory(Vantory()));
}

TEST_F(BatchRun, OutputFolderThatCannotBeCreatedFailsTheExport) {
    test::WriteFile(Vantory(), "a file where the folder should be");
    WriteRecord("Alpha;Beta;01.02.2018");
    auto r = Run();
    EXPECT_EQ(r.ExitCode, 4);
    EXPECT_NE(r.Stderr.find("Cannot create file"), std::string::npos) << r.Stderr;
}

TEST_F(BatchRun, FormatNamesTheOutputFormat) {
    WriteRecord("Alpha;Beta;01.02.2018");
    const fs::path out = m_drive.Path() / "out.pdf";
    auto r = Run({"--format", "pdf", "-o", out.string()});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(test::ReadFile(out).substr(0, 5), "%PDF-");
    r = Run({"--format", "odt"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Stderr.find("unknown output format odt"), std::string::npos) << r.Stderr;
    EXPECT_NE(Run({"--help"}).Stdout.find("--format NAME"), std::string::npos);
}

TEST_F(BatchRun, BadOptionsAreUsageErrorsAndWriteNothing) {
    WriteRecord("Alpha;Beta;01.02.2018");
    for (auto args :
         {std::vector<std::string>{"--frobnicate"}, {"-o"}, {"--pages", "1;2"}, {"-o", ""}}) {
        auto r = Run(args);
        EXPECT_EQ(r.ExitCode, 2) << args[0];
        EXPECT_NE(r.Stderr.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(Vantory()));
}

// A page list that cannot be read is a usage error that says what is wrong; nothing is written.
TEST_F(BatchRun, MalformedPageListsAreUsageErrorsWithTheReason) {
    WriteRecord("Alpha;Beta;01.02.2018");
    const fs::path out = m_drive.Path() / "out.pdf";
    struct Case {
        const char* List;
        const char* Reason;
    };
    for (const Case& c :
         {Case{"-1", "the range \"-1\" has no first page"}, Case{"1,,3", "an item is empty"},
          Case{"1,", "an item is empty"}, Case{"2-1", "the range \"2-1\" runs backwards"},
          Case{"1-,3", "only the last range may leave its end open, not \"1-\""},
          Case{"1-2-3", "\"1-2-3\" is not a range of page numbers"},
          Case{"1 2", "\"1 2\" is not a page number"}}) {
        auto r = Run({"--pages", c.List, "-o", out.string()});
        EXPECT_EQ(r.ExitCode, 2) << c.List;
        EXPECT_NE(r.Stderr.find(std::string("--pages ") + c.List + ": " + c.Reason),
                  std::string::npos)
            << r.Stderr;
        EXPECT_FALSE(fs::exists(out)) << c.List;
    }
    // Lists that read: a range open at the end, spaces around the items.
    for (const char* list : {"1-", " 1 , 1 - 3 "}) {
        auto r = Run({"--pages", list, "-o", out.string()});
        EXPECT_EQ(r.ExitCode, 0) << list << r.Stderr;
    }
}

// "--" ends the options: a record file whose name begins with "-" follows it.
TEST_F(BatchRun, DoubleDashEndsTheOptions) {
    const fs::path record = m_drive.Path() / "-o";
    test::WriteFile(record, "Alpha;Beta;01.02.2018");
    const fs::path out = m_drive.Path() / "out";
    const fs::path before = fs::current_path();
    fs::current_path(m_drive.Path());
    auto r = Run({"-o", out.string(), "--", "-o"});
    fs::current_path(before);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    EXPECT_EQ(r.Stdout, (out / "Halvor_Beta.pdf").string() + "\n");
}

} // namespace
} // namespace cf
