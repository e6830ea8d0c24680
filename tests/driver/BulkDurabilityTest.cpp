// A bulk run reports a form as written only once its file is durable and in its place: a form
// whose file cannot take its place when the batch is committed fails alone, its path unprinted.
#include "driver/BulkExport.h"
#include "driver/PdfOutputFormat.h"
#include "pdf/TfrxPDFExport.h"
#include "support/GuiApplication.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

class BulkDurability : public ::testing::Test {
protected:
    BulkDurability() { setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1); }
    ~BulkDurability() override { unsetenv("CONSENTFORM_DRIVE_C"); }

    std::string Record(const std::string& name, const std::string& line) {
        const fs::path path = m_drive.Path() / "records" / name;
        test::WriteFile(path, line);
        return path.string();
    }

    test::TempDir m_drive;
};

TEST_F(BulkDurability, AFormWhoseFileCannotTakeItsPlaceFailsAloneAndItsPathIsNotPrinted) {
    test::EnsureGuiApplication();
    const fs::path out = m_drive.Path() / "out";
    const std::vector<std::string> records = {Record("1", "Alpha;Ana Pop;01.02.2018"),
                                              Record("2", "Beta;Ion Ionescu;02.03.2019"),
                                              Record("3", "Gamma;Dan Dinu;03.04.2020")};
    const fs::path first = out / "Halvor_Ana Pop.pdf";
    int exports = 0;
    auto format = std::make_shared<PdfOutputFormat>();
    format->Set([&](TfrxPDFExport& pdf) {
        pdf.VectorText = true;
        // When the second form is exported, the first one's file waits in the batch: a folder
        // with something in it takes its name.
        if (++exports == 2) test::WriteFile(first / "keep", "x");
    });
    const BulkExport bulk{format, out.string(), 1, {}};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::vector<RecordOutcome> outcomes = bulk.Run(records);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(outcomes,
              (std::vector<RecordOutcome>{RecordOutcome::ExportFailed, RecordOutcome::Written,
                                          RecordOutcome::Written}));
    EXPECT_EQ(printed, (out / "Halvor_Ion Ionescu.pdf").string() + "\n" +
                           (out / "Halvor_Dan Dinu.pdf").string() + "\n");
    EXPECT_NE(errors.find(records[0] + ": Stream write error"), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_directory(first));
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Halvor_Ana Pop.pdf", "Halvor_Ion Ionescu.pdf",
                                            "Halvor_Dan Dinu.pdf"}));
    for (const char* name : {"Halvor_Ion Ionescu.pdf", "Halvor_Dan Dinu.pdf"})
        EXPECT_EQ(test::ReadFile(out / name).substr(0, 5), "%PDF-") << name;
}

} // namespace
} // namespace cf
