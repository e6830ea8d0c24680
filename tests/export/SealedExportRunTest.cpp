// The sealed export in process: a key loaded once serves every export without its file being
// read again, a caller's stream receives a sealed file whole, and the seal's dictionary carries
// the document's time, reason and location. pdfsig checks the signatures.
#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/crypto/PdfSigningKey.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/Exception.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"
#include "ThreePageReport.h"
#include "support/RecordingMessageBox.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace cf {
namespace {

namespace fs = std::filesystem;

class SealedRun : public ::testing::Test {
protected:
    void SetUp() override {
        TfrxMemoView& memo = test::DesignThreePages(m_report, u"Pagina [Page#]");
        memo.SetLeft(20);
        memo.SetTop(20);
        memo.SetWidth(300);
        memo.SetHeight(30);
        ASSERT_TRUE(m_report.PrepareReport(true));
    }
    // An export of the three pages, sealed with the fund's key loaded once for the suite.
    void Seal(TfrxPDFExport& pdf) {
        static const std::shared_ptr<const PdfCmsSigner> signer = std::make_shared<PdfCmsSigner>(
            PdfSigningKey::Load(test::SigningKeys().FundP12.string(), "", test::kSignPassword));
        pdf.Report = &m_report;
        pdf.ShowDialog = false;
        pdf.Signer = signer;
        // The key is not read again: the file named is not there.
        pdf.SignFile = (m_dir.Path() / "no-such-key.p12").u16string();
    }
    // pdfsig's verdict lines, without a trust store: the signature itself.
    static std::string SignatureValidation(const fs::path& file) {
        const test::RunResult r = test::RunPdfTool("pdfsig", {file.string()});
        const std::size_t at = r.Stdout.find("- Signature Validation: ");
        return at == std::string::npos ? r.Stdout + r.Stderr
                                       : r.Stdout.substr(at, r.Stdout.find('\n', at) - at);
    }

    test::TempDir m_dir;
    test::RecordingMessageBox m_box;
    TfrxReport m_report;
};

TEST_F(SealedRun, ALoadedKeyServesEveryExportAndTheDictionaryHoldsTimeReasonAndLocation) {
    for (const char* name : {"one.pdf", "two.pdf"}) {
        SCOPED_TRACE(name);
        TfrxPDFExport pdf;
        Seal(pdf);
        test::FixDocumentIdentity(pdf);
        pdf.SignReason = u"Acordul garantului";
        pdf.SignLocation = u"Ia\u0219i";
        pdf.FileName = (m_dir.Path() / name).string();
        ASSERT_TRUE(test::ExportShowingErrors(m_report, pdf));
        EXPECT_TRUE(m_box.Messages().empty());
        const fs::path file = m_dir.Path() / name;
        EXPECT_EQ(SignatureValidation(file), "- Signature Validation: Signature is Valid.");
        const std::string bytes = test::ReadFile(file);
        // The document's time with its zone (the tests' fixed time is UTC), as the information
        // dictionary has it; reason and location as the writer's UTF-16 text strings.
        EXPECT_NE(bytes.find("/M (D:20180627000000+00'00')\r\n/Reason <FEFF00410063006F0072006400"
                             "75006C00200067006100720061006E00740075006C00750069>\r\n/Location "
                             "<FEFF0049006102190069>\r\n/ByteRange [0 "),
                  std::string::npos);
        EXPECT_NE(bytes.find("/AcroForm << /Fields ["), std::string::npos);
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
    }
}

TEST_F(SealedRun, ACallersStreamReceivesTheSealedFileAndMustBeginWithIt) {
    std::ostringstream stream;
    TfrxPDFExport pdf;
    Seal(pdf);
    pdf.Stream = &stream;
    ASSERT_TRUE(test::ExportShowingErrors(m_report, pdf));
    const fs::path file = m_dir.Path() / "streamed.pdf";
    test::WriteFile(file, stream.str());
    EXPECT_EQ(SignatureValidation(file), "- Signature Validation: Signature is Valid.");

    std::ostringstream used;
    used << "data before the file";
    TfrxPDFExport second;
    Seal(second);
    second.Stream = &used;
    EXPECT_FALSE(test::ExportShowingErrors(m_report, second));
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_NE(m_box.Messages()[0].Text.find("A sealed file must begin its stream"),
              std::string::npos)
        << m_box.Messages()[0].Text;
    EXPECT_EQ(used.str(), "data before the file");
}

TEST_F(SealedRun, WithoutALoadedKeyTheRunReadsItAndRefusesOneThatCannotSign) {
    TfrxPDFExport pdf;
    pdf.Report = &m_report;
    pdf.ShowDialog = false;
    pdf.SignFile = test::SigningKeys().ExpiredP12.u16string();
    pdf.SignPassword = test::kSignPassword;
    pdf.FileName = (m_dir.Path() / "expired.pdf").string();
    EXPECT_FALSE(test::ExportShowingErrors(m_report, pdf));
    ASSERT_EQ(m_box.Messages().size(), 1u);
    EXPECT_NE(m_box.Messages()[0].Text.find("The signing certificate CN = Expired Fund expired"),
              std::string::npos)
        << m_box.Messages()[0].Text;
    EXPECT_FALSE(fs::exists(m_dir.Path() / "expired.pdf"));

    pdf.SignFile = test::SigningKeys().FundP12.u16string();
    pdf.FileName = (m_dir.Path() / "fund.pdf").string();
    ASSERT_TRUE(test::ExportShowingErrors(m_report, pdf));
    EXPECT_EQ(SignatureValidation(m_dir.Path() / "fund.pdf"),
              "- Signature Validation: Signature is Valid.");
}

} // namespace
} // namespace cf
