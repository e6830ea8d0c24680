// The seal's placeholders filled in a written file: /ByteRange names everything but the /Contents
// value, and the signature in it verifies over exactly those bytes. The file sink can be read back
// and changed before it is finished.
#include "pdf/crypto/PdfCmsSigner.h"
#include "pdf/PdfFileSink.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfSignature.h"
#include "pdf/crypto/PdfSigningKey.h"
#include "platform/Exception.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace cf {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<const PdfCmsSigner> FundSigner() {
    static const std::shared_ptr<const PdfCmsSigner> signer = std::make_shared<PdfCmsSigner>(
        PdfSigningKey::Load(test::SigningKeys().FundP12.string(), "", test::kSignPassword));
    return signer;
}

std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

// A file around a signature dictionary, written to `sink`: what comes before and after stands
// for the rest of a PDF.
void WriteFile(PdfSink& sink, PdfSignature& signature) {
    const std::string head = "%PDF-1.5\r\n1 0 obj\r\n<< /Type /Catalog >>\r\nendobj\r\n";
    sink.Write(head);
    sink.Write(signature.DictionaryObject(7, static_cast<std::int64_t>(head.size()),
                                          "(D:20180627000000+00'00')", "(Acord)", ""));
    sink.Write("trailer\r\n<< /Root 1 0 R >>\r\n%%EOF\r\n");
}

TEST(Signature, ByteRangeCoversAllButTheContentsValueWhoseSignatureVerifies) {
    PdfSignature signature(FundSigner());
    PdfMemorySink sink;
    WriteFile(sink, signature);
    const std::string before = sink.Bytes();
    EXPECT_EQ(before.substr(static_cast<std::size_t>(signature.ByteRangeAt()), 36),
              "[0 0000000000 0000000000 0000000000]");
    EXPECT_NE(before.find("/Type /Sig\r\n/Filter /Adobe.PPKLite\r\n/SubFilter "
                          "/ETSI.CAdES.detached\r\n/M (D:20180627000000+00'00')\r\n/Reason "
                          "(Acord)\r\n/ByteRange "),
              std::string::npos)
        << before;
    EXPECT_EQ(before.find("/Location"), std::string::npos);

    signature.Seal(sink, static_cast<std::int64_t>(before.size()));
    const std::string& after = sink.Bytes();
    ASSERT_EQ(after.size(), before.size()) << "the file keeps its length";

    const std::size_t a = static_cast<std::size_t>(signature.HoleAt());
    const std::size_t b = a + signature.HoleSize();
    const std::string byteRange = "[0 " + std::to_string(a) + " " + std::to_string(b) + " " +
                                  std::to_string(after.size() - b) + "]";
    EXPECT_EQ(after.substr(static_cast<std::size_t>(signature.ByteRangeAt()), 36),
              byteRange + std::string(36 - byteRange.size(), ' '));
    EXPECT_EQ(after[a], '<');
    EXPECT_EQ(after[b - 1], '>');
    EXPECT_EQ(after.substr(b, 4), "\r\n>>");
    // Only the two placeholders changed.
    EXPECT_EQ(after.substr(0, static_cast<std::size_t>(signature.ByteRangeAt())),
              before.substr(0, static_cast<std::size_t>(signature.ByteRangeAt())));
    EXPECT_EQ(after.substr(b), before.substr(b));

    // The hole holds the DER signature in hexadecimal, then zeros; openssl verifies it over the
    // two ranges and refuses it when one byte of them changes.
    const std::string hex = after.substr(a + 1, signature.HoleSize() - 2);
    const std::string all = FromHex(hex);
    ASSERT_EQ(all.substr(0, 2), "\x30\x82") << "a SEQUENCE with two length bytes";
    const std::size_t length =
        4 + (static_cast<unsigned char>(all[2]) << 8 | static_cast<unsigned char>(all[3]));
    EXPECT_EQ(all.substr(length), std::string(all.size() - length, '\0'));
    const std::string der = all.substr(0, length);
    test::TempDir dir;
    test::WriteFile(dir.Path() / "sig.der", der);
    auto verify = [&](const std::string& file) {
        test::WriteFile(dir.Path() / "content.bin", file.substr(0, a) + file.substr(b));
        return test::Run("/usr/bin/openssl",
                         {"cms", "-verify", "-binary", "-inform", "DER", "-in",
                          (dir.Path() / "sig.der").string(), "-content",
                          (dir.Path() / "content.bin").string(), "-CAfile",
                          test::SigningKeys().CaCertificate.string(), "-out", "/dev/null"});
    };
    const test::RunResult good = verify(after);
    EXPECT_EQ(good.ExitCode, 0) << good.Stderr;
    std::string changed = after;
    changed[after.size() - 5] ^= 1;
    EXPECT_NE(verify(changed).ExitCode, 0);
}

TEST(Signature, SealingAFileWithoutItsDictionaryOrTooLargeFails) {
    PdfSignature signature(FundSigner());
    PdfMemorySink sink;
    sink.Write("%PDF-1.5\r\n");
    EXPECT_THROW(signature.Seal(sink, 10), Exception);
    WriteFile(sink, signature);
    EXPECT_THROW(signature.Seal(sink, signature.HoleAt() + 1), Exception);
    EXPECT_THROW(signature.Seal(sink, static_cast<std::int64_t>(sink.Bytes().size()) + 1),
                 Exception);
}

TEST(Signature, WidgetAppearanceAndFormLines) {
    EXPECT_EQ(PdfSignature::WidgetObject(9, 8, 3, 10),
              test::WithCrLf("9 0 obj\n<<\n/Type /Annot\n/Subtype /Widget\n/FT /Sig\n"
                             "/T (Signature1)\n/V 8 0 R\n/F 132\n/Rect [0 0 0 0]\n"
                             "/AP << /N 10 0 R >>\n/P 3 0 R\n>>\nendobj\n"));
    EXPECT_EQ(PdfSignature::WidgetObject(9, 8, 0, 10).find("/P "), std::string::npos);
    // A tagged document's lines follow the page.
    EXPECT_EQ(PdfSignature::WidgetObject(9, 8, 3, 10, "/StructParent 1\r\n/TU (Seal)\r\n"),
              test::WithCrLf("9 0 obj\n<<\n/Type /Annot\n/Subtype /Widget\n/FT /Sig\n"
                             "/T (Signature1)\n/V 8 0 R\n/F 132\n/Rect [0 0 0 0]\n"
                             "/AP << /N 10 0 R >>\n/P 3 0 R\n/StructParent 1\n/TU (Seal)\n"
                             ">>\nendobj\n"));
    EXPECT_EQ(PdfSignature::AppearanceObject(10),
              test::WithCrLf("10 0 obj\n<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] "
                             "/Length 0 >>\nstream\n\nendstream\nendobj\n"));
    EXPECT_EQ(PdfSignature::AcroFormEntry(9), "/AcroForm << /Fields [9 0 R] /SigFlags 3 >>");
}

// The file sink's temporary file is read back and changed in place before it takes its name; a
// device written directly cannot be.
TEST(PatchableSink, FileSinkChangesItsTemporaryFileBeforeFinishing) {
    test::TempDir dir;
    const fs::path out = dir.Path() / "sealed.pdf";
    test::WriteFile(out, "the old file");
    PdfFileSink sink(out.string());
    const std::string big(100000, 'x'); // past the sink's buffer
    sink.Write("head-");
    sink.Write(big);
    sink.Write("-tail");
    sink.Overwrite(1, "EA");
    sink.Overwrite(100006, "TA");
    char back[6] = {};
    sink.ReadBack(0, back, 5);
    EXPECT_STREQ(back, "hEAd-");
    EXPECT_EQ(test::ReadFile(out), "the old file");
    sink.Finish();
    const std::string written = test::ReadFile(out);
    EXPECT_TRUE(written == "hEAd-" + big + "-TAil")
        << written.substr(0, 8) << "..." << written.substr(written.size() - 8);

    // A device is never a file sink's target, so nothing can be patched there.
    EXPECT_THROW(PdfFileSink("/dev/null"), Exception);
}

TEST(PatchableSink, MemorySinkRefusesBytesItDoesNotHold) {
    PdfMemorySink sink;
    sink.Write("abcdef");
    sink.Overwrite(4, "EF");
    EXPECT_EQ(sink.Bytes(), "abcdEF");
    char back[3] = {};
    EXPECT_THROW(sink.ReadBack(5, back, 2), Exception);
    EXPECT_THROW(sink.Overwrite(-1, "x"), Exception);
    EXPECT_THROW(sink.Overwrite(6, "x"), Exception);
}

} // namespace
} // namespace cf
