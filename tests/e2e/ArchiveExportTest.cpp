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

} // namespace
} // namespace cf
