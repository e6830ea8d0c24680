// Saving prepared pages to our file and opening them again.
#include "PreviewFixture.h"
#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "platform/Exception.h"
#include "preview/PreparedReportFile.h"
#include "report/DesignStream.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

namespace fs = std::filesystem;

// Fixture with a temporary drive for the consent form; each test runs the whole form through
// RunConsentForm.
class PreparedReportFile : public test::PreviewTest {};

TEST_F(PreparedReportFile, BringsBackTheSamePages) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    const fs::path file = Drive() / "consent.cfp";
    RunConsentForm([&](Tdm& dm) {
        TfrxPreviewPages& pages = dm.rp->PreviewPages();
        ASSERT_EQ(pages.Count(), 1);
        // The page's design text is taken before saving, so the reloaded page can be compared to
        // it as a whole.
        const std::string before = WriteDesign(*pages.GetPage(0));
        SavePreparedReport(pages, file.string());
        pages.Clear();
        ASSERT_EQ(pages.Count(), 0);
        LoadPreparedReport(pages, file.string());
        ASSERT_EQ(pages.Count(), 1);
        EXPECT_EQ(WriteDesign(*pages.GetPage(0)), before);
        // The name check makes sure the two design texts that matched hold the record's data, not
        // two empty pages.
        EXPECT_NE(before.find("Ion Popescu"), std::string::npos);
    });
}

TEST_F(PreparedReportFile, BadFilesLeaveThePagesAlone) {
    WriteRecord("CAR Unirea;Ion Popescu;01.02.2018\r\n");
    RunConsentForm([&](Tdm& dm) {
        TfrxPreviewPages& pages = dm.rp->PreviewPages();
        const fs::path good = Drive() / "good.cfp";
        SavePreparedReport(pages, good.string());
        const std::string bytes = test::ReadFile(good);
        // Five bad inputs: an empty file, plain text, the good file cut in half, and the good file
        // cut just after its first "page " and ended with either a huge number or a non-number.
        const std::vector<std::string> bad = {"", "not a report", bytes.substr(0, bytes.size() / 2),
                                              bytes.substr(0, bytes.find("page ") + 5) +
                                                  "99999999\r\n",
                                              bytes.substr(0, bytes.find("page ") + 5) + "x\r\n"};
        for (size_t i = 0; i < bad.size(); ++i) {
            const fs::path file = Drive() / ("bad" + std::to_string(i));
            test::WriteFile(file, bad[i]);
            EXPECT_THROW(LoadPreparedReport(pages, file.string()), Exception) << i;
            // A failed load must leave the run's single prepared page in place.
            EXPECT_EQ(pages.Count(), 1) << i;
        }
        EXPECT_THROW(LoadPreparedReport(pages, (Drive() / "missing").string()), Exception);
        // The folder "no" is never created, so the save must throw.
        EXPECT_THROW(SavePreparedReport(pages, (Drive() / "no" / "dir.cfp").string()), Exception);
    });
}

} // namespace
} // namespace cf
