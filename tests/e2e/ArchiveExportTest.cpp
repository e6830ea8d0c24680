// The batch front end with --pdfa: an archive file, and no password beside it.
#include "e2e/SampleRecordExport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cf {
namespace {

namespace fs = std::filesystem;

using ArchiveExport = test::SampleRecordExport;

TEST_F(ArchiveExport, WritesAnArchiveFile) {
    auto r = Export({"--pdfa", "--vector-text"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    const std::string bytes = test::ReadFile(Out());
    EXPECT_EQ(bytes.substr(0, 15), "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3");
    EXPECT_NE(bytes.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);
    EXPECT_NE(bytes.find("/OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1"),
              std::string::npos);
}

TEST_F(ArchiveExport, WithAPasswordIsAUsageErrorAndWritesNothing) {
    const std::vector<std::vector<std::string>> conflicts = {
        {"--pdfa", "--user-password", "x"},
        {"--owner-password", "o", "--pdfa"},
        {"--pdfa", "--encryption", "aes256", "--user-password", "u", "--owner-password", "o"},
    };
    for (const auto& args : conflicts) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        auto r = Export(args);
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_NE(r.Stderr.find("consentform-export: a PDF/A file cannot be protected"),
                  std::string::npos)
            << r.Stderr;
        EXPECT_TRUE(r.Stdout.empty()) << r.Stdout;
        EXPECT_FALSE(fs::exists(Out()));
    }
    // Permissions alone protect nothing, and go with an archive file.
    auto r = Export({"--pdfa", "--no-print"});
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
}

// A document information text longer than a PDF/A-1 string holds is a usage error: nothing is
// written, and the message names the text and the limit.
TEST_F(ArchiveExport, WithATextLongerThanAStringHoldsIsAUsageErrorAndWritesNothing) {
    const struct {
        const char* Flag;
        std::string Value;
        const char* Name;
    } cases[] = {
        {"--keywords", std::string(32767, 'k'), "keywords"},
        {"--subject", std::string(20000, 'x') + std::string(13000, 'y'), "subject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Flag);
        auto r = Export({"--pdfa", c.Flag, c.Value});
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_NE(r.Stderr.find(std::string("consentform-export: a PDF/A file cannot carry the "
                                            "document's ") +
                                c.Name + ": "),
                  std::string::npos)
            << r.Stderr.substr(0, 300);
        EXPECT_FALSE(fs::exists(Out()));
        // Without --pdfa the same text is written.
        auto plain = Export({c.Flag, c.Value});
        EXPECT_EQ(plain.ExitCode, 0) << plain.Stderr.substr(0, 300);
        EXPECT_TRUE(fs::exists(Out()));
        fs::remove(Out());
    }
}

} // namespace
} // namespace cf
