// The consent form exported as the batch front end exports it, for the tests that read its PDF.
#include "pdf/ConsentExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "driver/ConsentRun.h"
#include "driver/Tdm.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "report/TfrxPreviewPages.h"

namespace cf::test {

void ExportConsent(const std::filesystem::path& drive, const std::string& recordLine,
                   const std::filesystem::path& file,
                   const std::function<void(TfrxPDFExport&)>& settings) {
    std::filesystem::create_directories(drive / "FIR");
    WriteFile(drive / "FIR" / "N", recordLine + "\r\n");
    // The drive is passed to LoadRecord through the environment and removed at the end; a failed
    // EXPECT does not stop the function, so the removal still runs.
    setenv("CONSENTFORM_DRIVE_C", drive.c_str(), 1);
    std::unique_ptr<Tdm> dm = Tdm::Create();
    EXPECT_TRUE(LoadRecord(*dm));
    EXPECT_TRUE(dm->rp->Errors().Empty());
    TfrxPDFExport& pdf = *dm->frxPDFExport1;
    pdf.ShowDialog = false;
    FixDocumentIdentity(pdf);
    // settings runs after FixDocumentIdentity and before FileName is set, so it can change the
    // identity options, but the export always goes to `file`.
    if (settings) settings(pdf);
    pdf.FileName = file.string();
    EXPECT_TRUE(dm->rp->PreviewPages().Export(&pdf));
    EXPECT_TRUE(dm->rp->Errors().Empty());
    unsetenv("CONSENTFORM_DRIVE_C");
}

} // namespace cf::test
