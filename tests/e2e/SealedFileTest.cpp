// Sealed files as a reader checks them offline: poppler's pdfsig with a trust store that holds
// the test root finds the signature valid and trusted over the whole file, on both roads, as an
// archive file, as an accessible file, on standard output and in bulk; one changed byte makes it
// invalid; qpdf, pdftotext, PDFBox Preflight and the checker of tagged files read the sealed
// files as they read the others.
#include "e2e/SampleRecordExport.h"
#include "support/TestSigningKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

class SealedFile : public test::SampleRecordExport {
protected:
    static void SetUpTestSuite() {
        // An NSS trust store holding the test root, as certutil makes one.
        s_nss = std::make_unique<test::TempDir>();
        const std::string db = "sql:" + s_nss->Path().string();
        const test::RunResult created =
            test::Run("/usr/bin/certutil", {"-N", "-d", db, "--empty-password"});
        ASSERT_EQ(created.ExitCode, 0) << created.Stderr;
        const test::RunResult added = test::Run(
            "/usr/bin/certutil", {"-A", "-d", db, "-n", "Consentform Test CA", "-t", "CT,C,C", "-i",
                                  test::SigningKeys().CaCertificate.string()});
        ASSERT_EQ(added.ExitCode, 0) << added.Stderr;
    }
    static void TearDownTestSuite() { s_nss.reset(); }

    static std::vector<std::string> SealArgs(std::vector<std::string> args = {}) {
        args.insert(args.end(),
                    {"--sign", test::SigningKeys().FundP12.string(), "--sign-password-env",
                     test::kSignPasswordVariable, "--sign-reason", "Acordul garantului",
                     "--sign-location", "Ia\xc8\x99i"});
        return args;
    }
    test::RunResult Seal(std::vector<std::string> args, const fs::path& out) {
        args.insert(args.end(), {"-o", out.string()});
        return test::Run(CF_EXPORT_EXE, args,
                         {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                          std::string(test::kSignPasswordVariable) + "=" + test::kSignPassword});
    }
    // pdfsig with the trust store, online checks left on: the test certificates name no
    // responder, so nothing goes out (with -no-ocsp pdfsig 22.12 reports even a trusted chain as
    // "Unknown issue with Certificate").
    static test::RunResult PdfSig(const fs::path& file) {
        return test::Run("/usr/bin/pdfsig",
                         {"-nssdir", "sql:" + s_nss->Path().string(), file.string()});
    }
    static void ExpectValidSeal(const fs::path& file) {
        const test::RunResult r = PdfSig(file);
        EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        for (const char* line : {"Digital Signature Info of:", "Signature #1:",
                                 "- Signer Certificate Common Name: CAR Sanatatea",
                                 "- Signature Type: ETSI.CAdES.detached",
                                 "- Signature Validation: Signature is Valid.",
                                 "- Certificate Validation: Certificate is Trusted.",
                                 "- Total document signed", "- Signing Hash Algorithm: SHA-256"})
            EXPECT_NE(r.Stdout.find(line), std::string::npos) << line << " in\n" << r.Stdout;
        EXPECT_EQ(r.Stdout.find("Signature #2"), std::string::npos) << r.Stdout;
        const test::RunResult check = test::Run("/usr/bin/qpdf", {"--check", file.string()});
        EXPECT_EQ(check.ExitCode, 0) << check.Stdout << check.Stderr;
        // The widget lies on the first page, which lists it and which it names.
        const test::RunResult widget = test::Run(
            "/usr/bin/python3", {"-c",
                                 "import pikepdf, sys\n"
                                 "pdf = pikepdf.open(sys.argv[1])\n"
                                 "w = pdf.Root.AcroForm.Fields[0]\n"
                                 "page = pdf.pages[0].obj\n"
                                 "print(w.Subtype, w.P.objgen == page.objgen,\n"
                                 "      [a.objgen for a in page.Annots].count(w.objgen))\n",
                                 file.string()});
        EXPECT_EQ(widget.Stdout, "/Widget True 1\n") << widget.Stderr;
    }
    // The checker of tagged files (pikepdf) on a file: its exit code and what it printed.
    static test::RunResult CheckTagged(const fs::path& file) {
        return test::Run("/usr/bin/python3",
                         {CF_SOURCE_DIR "/tests/pdf/tagged_pdf_check.py", file.string()});
    }
    static std::string Text(const fs::path& file) {
        return test::Run("/usr/bin/pdftotext", {file.string(), "-"}).Stdout;
    }

    static std::unique_ptr<test::TempDir> s_nss;
};

std::unique_ptr<test::TempDir> SealedFile::s_nss;

TEST_F(SealedFile, EachRoadIsSealedValidTrustedWholeAndReadsAsBefore) {
    const std::vector<std::vector<std::string>> roads = {
        {}, {"--vector-text"}, {"--embed-fonts", "--outline"}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.empty() ? "picture road" : road[0]);
        const fs::path plain = m_drive.Path() / "plain.pdf";
        const fs::path sealed = m_drive.Path() / "sealed.pdf";
        ASSERT_EQ(Seal(road, plain).ExitCode, 0);
        const test::RunResult r = Seal(SealArgs(road), sealed);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        EXPECT_EQ(r.Stdout, sealed.string() + "\n");
        ExpectValidSeal(sealed);
        const test::RunResult dump = PdfSig(sealed);
        EXPECT_NE(dump.Stdout.find("- Signature Field Name: Signature1"), std::string::npos)
            << dump.Stdout;
        EXPECT_EQ(Text(sealed), Text(plain));
        EXPECT_FALSE(Text(sealed).empty());
    }
}

TEST_F(SealedFile, OneChangedByteOfTheSignedRangeMakesTheSignatureInvalid) {
    const fs::path sealed = m_drive.Path() / "sealed.pdf";
    ASSERT_EQ(Seal(SealArgs({"--vector-text"}), sealed).ExitCode, 0);
    ExpectValidSeal(sealed);
    // The version in the header, which every reader still parses.
    std::string bytes = test::ReadFile(sealed);
    ASSERT_EQ(bytes.substr(0, 8), "%PDF-1.5");
    bytes[7] = '4';
    const fs::path changed = m_drive.Path() / "changed.pdf";
    test::WriteFile(changed, bytes);
    const test::RunResult r = PdfSig(changed);
    EXPECT_NE(r.Stdout.find("- Signature Validation: Digest Mismatch."), std::string::npos)
        << r.Stdout;
    EXPECT_EQ(r.Stdout.find("Signature is Valid."), std::string::npos) << r.Stdout;
}

TEST_F(SealedFile, ASealedArchiveFileStaysPdfA1b) {
    const fs::path picture = m_drive.Path() / "picture.pdf";
    const fs::path vector = m_drive.Path() / "vector.pdf";
    ASSERT_EQ(Seal(SealArgs({"--pdfa"}), picture).ExitCode, 0);
    ASSERT_EQ(Seal(SealArgs({"--pdfa", "--vector-text"}), vector).ExitCode, 0);
    ExpectValidSeal(picture);
    ExpectValidSeal(vector);
    const test::RunResult preflight =
        test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", {picture.string(), vector.string()});
    EXPECT_EQ(preflight.ExitCode, 0) << preflight.Stdout << preflight.Stderr;
}

// An accessible sealed file: the widget is the content of a Form element after the text, with
// its place in the parent tree and a description, on a page whose annotations follow the
// structure; as an archive file it passes Preflight too.
TEST_F(SealedFile, AnAccessibleSealedFileIsTaggedValidAndArchivable) {
    std::vector<std::string> archives;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--accessible"}, {"--accessible", "--pdfa"}}) {
        SCOPED_TRACE(options.back());
        const fs::path plain = m_drive.Path() / ("plain" + options.back() + ".pdf");
        const fs::path sealed = m_drive.Path() / ("sealed" + options.back() + ".pdf");
        ASSERT_EQ(Seal(options, plain).ExitCode, 0);
        const test::RunResult r = Seal(SealArgs(options), sealed);
        ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
        ExpectValidSeal(sealed);
        const test::RunResult tagged = CheckTagged(sealed);
        EXPECT_EQ(tagged.ExitCode, 0) << tagged.Stdout << tagged.Stderr;
        EXPECT_NE(tagged.Stdout.find("types Document H1 P P P P P P P Form\n"), std::string::npos)
            << tagged.Stdout;
        // pdf.js finds the Form element last, after the text.
        const std::string pdfjs =
            "/usr/local/share/consentform-tests/pdfjs/node_modules/pdfjs-dist";
        const test::RunResult tree =
            test::Run("/usr/bin/node",
                      {CF_SOURCE_DIR "/tests/pdf/pdfjs_struct_tree.mjs", pdfjs, sealed.string()});
        EXPECT_EQ(tree.ExitCode, 0) << tree.Stderr;
        EXPECT_TRUE(tree.Stdout.ends_with("\n    P \"Semnatura: Data: 01.02.2018\"\n    Form\n"))
            << tree.Stdout;
        const std::string bytes = test::ReadFile(sealed);
        EXPECT_NE(bytes.find("/Tabs /S\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("/TU <FEFF"), std::string::npos);
        EXPECT_EQ(Text(sealed), Text(plain));
        if (options.back() == "--pdfa") archives.push_back(sealed.string());
    }
    const test::RunResult preflight =
        test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", archives);
    EXPECT_EQ(preflight.ExitCode, 0) << preflight.Stdout << preflight.Stderr;
}

// The checker of tagged files finds each way a widget can fall out of the structure: without its
// description, naming another page, with a key the parent tree does not give its element, named
// by an OBJR while no page lists it, in an element that is not a Form.
TEST_F(SealedFile, TheTaggedCheckerFindsAWidgetOutOfPlace) {
    const fs::path sealed = m_drive.Path() / "sealed.pdf";
    ASSERT_EQ(Seal(SealArgs({"--accessible"}), sealed).ExitCode, 0);
    ASSERT_EQ(CheckTagged(sealed).ExitCode, 0);
    struct Case {
        const char* Change; // Python on the widget w of pdf
        const char* Fault;
    };
    const Case cases[] = {
        {"del w['/TU']", "no /TU and no /Alt on its element"},
        {"w.P = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Page))",
         "/P names another page"},
        {"w.StructParent = 0", "the parent tree does not give its element"},
        {"del pdf.pages[0].obj.Annots[0]", "an OBJR names it, but no page lists it"},
        {"[e.__setattr__('S', pikepdf.Name.P) for e in pdf.Root.StructTreeRoot.K[0].K "
         "if e.S == '/Form']",
         "in a P element, not in a Form"},
    };
    const fs::path changed = m_drive.Path() / "changed.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Change);
        const test::RunResult edit =
            test::Run("/usr/bin/python3", {"-c",
                                           std::string("import pikepdf, sys\n"
                                                       "pdf = pikepdf.open(sys.argv[1])\n"
                                                       "w = pdf.Root.AcroForm.Fields[0]\n") +
                                               c.Change + "\npdf.save(sys.argv[2])\n",
                                           sealed.string(), changed.string()});
        ASSERT_EQ(edit.ExitCode, 0) << edit.Stderr;
        const test::RunResult r = CheckTagged(changed);
        EXPECT_EQ(r.ExitCode, 1) << r.Stdout;
        EXPECT_NE(r.Stdout.find(c.Fault), std::string::npos) << r.Stdout;
    }
}

// "-o -": the sealed form reaches standard output whole, through a pipe or into a file; standard
// output appended to a file that already holds data would put the form after that data, where
// its signed ranges no longer count from the file's first byte: that is refused and the file
// is left as it was.
TEST_F(SealedFile, OnStandardOutputTheSealIsWholeOrRefused) {
    const test::RunResult piped = Seal(SealArgs(), "-");
    ASSERT_EQ(piped.ExitCode, 0) << piped.Stderr;
    const fs::path fromPipe = m_drive.Path() / "piped.pdf";
    test::WriteFile(fromPipe, piped.Stdout);
    ExpectValidSeal(fromPipe);

    // The shell's redirections: a new file, an empty file appended to, a file with data.
    const fs::path created = m_drive.Path() / "created.pdf";
    const fs::path appended = m_drive.Path() / "appended.pdf";
    const fs::path withData = m_drive.Path() / "with-data.pdf";
    test::WriteFile(appended, "");
    test::WriteFile(withData, "earlier output\n");
    struct Case {
        fs::path File;
        const char* Redirection;
        int ExitCode;
    };
    for (const Case& c :
         {Case{created, ">", 0}, Case{appended, ">>", 0}, Case{withData, ">>", 4}}) {
        SCOPED_TRACE(c.File.filename().string() + " " + c.Redirection);
        std::vector<std::string> args = {
            "-c", std::string("\"$0\" \"$@\" ") + c.Redirection + " '" + c.File.string() + "'",
            CF_EXPORT_EXE};
        for (const std::string& arg : SealArgs({"-o", "-"}))
            args.push_back(arg);
        const test::RunResult r =
            test::Run("/bin/sh", args,
                      {"CONSENTFORM_DRIVE_C=" + m_drive.Path().string(),
                       std::string(test::kSignPasswordVariable) + "=" + test::kSignPassword});
        EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Stderr;
        if (c.ExitCode == 0) {
            EXPECT_EQ(r.Stderr, "");
            ExpectValidSeal(c.File);
        } else {
            EXPECT_NE(r.Stderr.find("A sealed file must begin its stream, which already holds "
                                    "data"),
                      std::string::npos)
                << r.Stderr;
            EXPECT_EQ(test::ReadFile(c.File), "earlier output\n");
        }
    }
}

TEST_F(SealedFile, InBulkEveryFormIsSealed) {
    const fs::path records = m_drive.Path() / "records";
    test::WriteFile(records / "a", "CAR Sanatatea;Ana Ionescu;01.02.2018\r\n");
    test::WriteFile(records / "b", "CAR Sanatatea;Mihai Vasile;02.02.2018\r\n");
    const fs::path out = m_drive.Path() / "out";
    fs::create_directories(out);
    std::vector<std::string> args = SealArgs({"--vector-text", "--jobs", "2"});
    args.insert(args.end(), {(records / "a").string(), (records / "b").string()});
    const test::RunResult r = Seal(args, out);
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    for (const char* name : {"Halvor_Ana Ionescu.pdf", "Halvor_Mihai Vasile.pdf"}) {
        SCOPED_TRACE(name);
        ExpectValidSeal(out / name);
    }
}

} // namespace
} // namespace cf
