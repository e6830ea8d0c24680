// The consent form as an accessible (tagged, PDF/UA-1) file: what real readers find in its
// structure and content streams, alone, as an archive file and protected.
#include "pdf/TfrxPDFExport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "layout/ConsentMemos.h"
#include "pdf/ConsentExport.h"
#include "pdf/PdfTestTools.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

struct Record {
    const char* label;
    std::string fund, name, date;
    std::string Line() const { return fund + ";" + name + ";" + date; }
};

// The sample, Romanian letters, long names, the characters that markup and strings escape, and a
// fund name so long that the body goes on to a second page.
const std::vector<Record>& Records() {
    static const std::vector<Record> records = {
        {"sample", "ALFA IFN", "Popescu Stefan", "01.02.2018"},
        {"diacritics", "CAR „Înfrățirea” Brașov", "Ștefănescu Țică Ioana-Măriuță", "15.03.2021"},
        {"long names", "CASA DE AJUTOR RECIPROC A SALARIATILOR DIN TARGU MURES IFN",
         "Constantinescu-Dumitrescu Alexandru Maximilian Bartolomeu", "31.12.2019"},
        {"markup", "A<B & \"C\" 'D' IFN", "O'Neil \"Ion\" <Pop> & Co", "07.11.2000"},
        {"two pages", test::FundNameOfLength(700), "Popescu Stefan", "01.02.2018"},
    };
    return records;
}

const char* const kTitle = "CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER PERSONAL CF. "
                           "Regulamentului (UE) 679/2016";

// The elements a reader must find under Document, in reading order: the heading, one paragraph
// per non-empty line of the body, one per line of the signature block (the blank to sign on
// left out).
std::vector<std::pair<std::string, std::string>> Expected(const Record& record) {
    // A double quote in a field is printed as two apostrophes.
    Record r = record;
    for (std::string* field : {&r.fund, &r.name, &r.date})
        for (std::size_t at; (at = field->find('"')) != std::string::npos;)
            field->replace(at, 1, "''");
    return {
        {"H1", kTitle},
        {"P", "Subsemnatul/(a) " + r.name + ", in calitate de girant la " + r.fund +
                  ", imi exprim in mod expres acordul ca " + r.fund +
                  " sa prelucreze datele cu caracter personal, puse la dispozitie prin "
                  "adeverinta."},
        {"P", r.fund +
                  " colecteaza datele cu caracter personal de la girantii sai in scopul "
                  "realizarii obiectului de activitate, respectiv oferirea de servicii specifice "
                  "CAR. Astfel se analizeaza solvabilitatea riscului de creditare si gradul de "
                  "indatorare pentru a putea genera oferte personalizate de servicii si produse."},
        {"P", "Subsemnatul " + r.name + " imi exprim acordul ca " + r.fund +
                  " sa prelucreze informatiile din formularul prezentat precum si din actele "
                  "anexe care constituie dosarul de imprumut cat si cele din BIROUL DE CREDIT, "
                  "ANAF, ARHIVA ELECTRONICA si a altor baze de date a autoritatilor publice, "
                  "necesare pentru acordarea imprumutului solicitat."},
        {"P", "Declar ca mi-au fost comunicate drepturile pe care le am conform legii pentru "
              "protectia datelor."},
        {"P", "Declar pe propria raspundere ca toate datele furnizate sunt reale, exacte si "
              "complete."},
        {"P", "Nume si Prenume " + r.name},
        {"P", "Semnatura: Data: " + r.date},
    };
}

// "pdfinfo -struct-text": each element's type and the text of the content under it, in order.
// An element line is its type alone, indented; its text lines follow, quoted.
std::vector<std::pair<std::string, std::string>> StructText(const fs::path& file,
                                                            const std::string& password = "") {
    std::vector<std::string> args = {"-struct-text"};
    if (!password.empty()) args.insert(args.end(), {"-upw", password});
    args.push_back(file.string());
    const test::RunResult r = test::RunPdfTool("pdfinfo", args);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(r.Stdout);
    const std::regex element("^ *([A-Za-z0-9]+)( \\(.*\\))?$");
    const std::regex text("^ *\"(.*)\"$");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, m, text)) {
            if (!out.empty()) out.back().second += m[1].str();
        } else if (std::regex_match(line, m, element)) {
            out.emplace_back(m[1].str(), "");
        }
    }
    for (auto& [type, content] : out)
        content = test::Squeezed(content);
    return out;
}

class AccessibleExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }

    fs::path Export(const Record& record, const std::function<void(TfrxPDFExport&)>& more = {}) {
        const fs::path file = m_dir.Path() / ("form" + std::to_string(++m_count) + ".pdf");
        test::ExportConsent(m_dir.Path(), record.Line(), file, [&](TfrxPDFExport& pdf) {
            pdf.Accessible = true;
            if (more) more(pdf);
        });
        return file;
    }

    // The checker of tagged files (pikepdf) on a file: its exit code and what it printed.
    static test::RunResult Check(const fs::path& file, const std::string& password = "") {
        std::vector<std::string> args = {CF_SOURCE_DIR "/tests/pdf/tagged_pdf_check.py",
                                         file.string()};
        if (!password.empty()) args.push_back(password);
        return test::Run("/usr/bin/python3", args);
    }

    test::TempDir m_dir;
    int m_count = 0;
};

TEST_F(AccessibleExport, StructureReadsTheWholeDeclarationInOrder) {
    for (const Record& record : Records()) {
        SCOPED_TRACE(record.label);
        const fs::path file = Export(record);
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
        auto elements = StructText(file);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elements.front().first, "Document");
        elements.erase(elements.begin());
        const auto expected = Expected(record);
        ASSERT_EQ(elements.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(elements[i].first, expected[i].first) << i;
            EXPECT_EQ(elements[i].second, expected[i].second) << i;
        }

        const std::string info = test::RunPdfTool("pdfinfo", {file.string()}).Stdout;
        EXPECT_NE(info.find("Tagged:          yes"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Title:           ") + kTitle + "\n"), std::string::npos)
            << info;
        const bool twoPages = std::string(record.label) == "two pages";
        EXPECT_NE(info.find(twoPages ? "Pages:           2" : "Pages:           1"),
                  std::string::npos)
            << info;
    }
}

// A paragraph the layout continues on the next page stays one P: its content lies on both.
TEST_F(AccessibleExport, AParagraphContinuedOnTheNextPageIsOneElement) {
    const fs::path file = Export(Records().back());
    const std::string bytes = test::ReadFile(file);
    const std::regex continued("/S /P\\s+/P \\d+ 0 R\\s+/Pg (\\d+) 0 R\\s+/K \\[[^\\]]*"
                               "<< /Type /MCR /Pg (\\d+) 0 R /MCID \\d+ >>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bytes, m, continued)) << "no P with content on another page";
    EXPECT_NE(m[1].str(), m[2].str());
}

// Every text and path lies in tagged content or an artifact, never one in the other; each MCID
// is referenced once through the parent tree; every type is standard; the document level.
TEST_F(AccessibleExport, EveryMarkIsTaggedOrAnArtifact) {
    for (const Record& record : Records()) {
        SCOPED_TRACE(record.label);
        const test::RunResult r = Check(Export(record));
        EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        EXPECT_NE(r.Stdout.find("types Document H1 P P P P P P P"), std::string::npos)
            << r.Stdout;
    }
}

// The language option names the document's language.
TEST_F(AccessibleExport, LanguageAndTitleOptionsReachTheCatalogAndInformation) {
    const fs::path byDefault = Export(Records()[0]);
    const fs::path english = Export(Records()[0], [](TfrxPDFExport& pdf) {
        pdf.Language = u"en-GB";
        pdf.Title = u"Consent <form> & more";
    });
    auto lang = [](const fs::path& file) {
        const test::RunResult r = test::Run(
            "/usr/bin/python3",
            {"-c", "import pikepdf,sys; print(pikepdf.open(sys.argv[1]).Root.Lang)", file.string()});
        return test::Squeezed(r.Stdout);
    };
    EXPECT_EQ(lang(byDefault), "ro-RO");
    EXPECT_EQ(lang(english), "en-GB");
    const std::string info = test::RunPdfTool("pdfinfo", {english.string()}).Stdout;
    EXPECT_NE(info.find("Title:           Consent <form> & more\n"), std::string::npos) << info;
    const test::RunResult r = Check(english);
    EXPECT_EQ(r.ExitCode, 0) << r.Stdout;
}

// An accessible archive file is both: Preflight passes it and the tagged checks hold.
TEST_F(AccessibleExport, WithPdfaTheFileIsBoth) {
    std::vector<std::string> files;
    for (const Record& record : Records()) {
        const fs::path file = Export(record, [](TfrxPDFExport& pdf) { pdf.PDFA = true; });
        files.push_back(file.string());
        const test::RunResult r = Check(file);
        EXPECT_EQ(r.ExitCode, 0) << record.label << "\n" << r.Stdout;
        const std::string xmp = test::ReadFile(file);
        EXPECT_NE(xmp.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);
        EXPECT_NE(xmp.find("<pdfuaid:part>1</pdfuaid:part>"), std::string::npos);
    }
    const test::RunResult r = test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", files);
    EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
}

// A protected accessible file always lets screen readers extract its text (bit 10 of /P), with
// either cipher, even when copying is withheld; its structure reads as without protection.
TEST_F(AccessibleExport, ProtectedFilesKeepExtractionForAccessibility) {
    for (const TfrxPDFEncryption cipher : {TfrxPDFEncryption::RC4, TfrxPDFEncryption::AES256}) {
        SCOPED_TRACE(cipher == TfrxPDFEncryption::RC4 ? "RC4" : "AES-256");
        const fs::path file = Export(Records()[3], [cipher](TfrxPDFExport& pdf) {
            pdf.Encryption = cipher;
            pdf.UserPassword = "user";
            pdf.OwnerPassword = "owner";
            TfrxPDFEncBits flags = pdf.ProtectionFlags();
            flags.Exclude(eCopy);
            pdf.SetProtectionFlags(flags);
        });
        const std::string password = "user";
        std::string details;
        EXPECT_TRUE(test::QpdfCheck(file, &details, &password)) << details;
        const std::string encryption =
            test::RunPdfTool("qpdf", {"--password=user", "--show-encryption", file.string()})
                .Stdout;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(encryption, m, std::regex("P = (-?\\d+)"))) << encryption;
        const long p = std::stol(m[1]);
        EXPECT_TRUE(p & (1L << 9)) << "bit 10, extract for accessibility: " << encryption;
        EXPECT_FALSE(p & (1L << 4)) << "bit 5, copying, is withheld";
        EXPECT_NE(encryption.find("extract for accessibility: allowed"), std::string::npos)
            << encryption;
        EXPECT_NE(encryption.find("extract for any purpose: not allowed"), std::string::npos)
            << encryption;

        const test::RunResult r = Check(file, "owner");
        EXPECT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        const auto elements = StructText(file, "user");
        ASSERT_EQ(elements.size(), Expected(Records()[3]).size() + 1);
        EXPECT_EQ(elements[1].second, kTitle);
        EXPECT_EQ(elements[2].second, Expected(Records()[3])[1].second);
    }
}

// pdf.js reads the structure tree of each page (getStructTree) with the text of the marked
// content under each element, in reading order; a paragraph that goes on to the next page shows
// on both, with its text divided between them.
TEST_F(AccessibleExport, PdfJsReadsTheStructureTree) {
    const std::string pdfjs = "/usr/local/share/consentform-tests/pdfjs/node_modules/pdfjs-dist";
    ASSERT_TRUE(fs::exists(pdfjs + "/legacy/build/pdf.mjs"))
        << "pdf.js is missing: scripts/install-deps.sh installs it";
    for (const Record* record : {&Records()[0], &Records()[1], &Records().back()}) {
        SCOPED_TRACE(record->label);
        const fs::path file = Export(*record);
        const test::RunResult r = test::Run(
            "/usr/bin/node", {CF_SOURCE_DIR "/tests/pdf/pdfjs_struct_tree.mjs", pdfjs, file.string()});
        ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        // Per page: the roles under Document and their text.
        std::vector<std::vector<std::pair<std::string, std::string>>> pages;
        std::istringstream lines(r.Stdout);
        const std::regex element("^(  )+([A-Za-z0-9]+)(?: \"(.*)\")?$");
        std::smatch m;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("page ", 0) == 0) pages.emplace_back();
            else if (!pages.empty() && std::regex_match(line, m, element) && m[2] != "Document")
                pages.back().emplace_back(m[2].str(), m[3].str());
        }
        const auto expected = Expected(*record);
        std::string all, allExpected;
        for (const auto& [role, text] : expected)
            allExpected += role + ": " + text + " ";
        if (pages.size() == 1) {
            EXPECT_EQ(pages[0], expected);
            continue;
        }
        ASSERT_EQ(pages.size(), 2u) << r.Stdout;
        EXPECT_EQ(pages[0].front(), expected.front());
        EXPECT_EQ(pages[1].back(), expected.back());
        // The element that goes on shows last on the first page and first on the second.
        EXPECT_EQ(pages[0].size() + pages[1].size(), expected.size() + 1);
        for (std::size_t p = 0; p < 2; ++p)
            for (std::size_t i = 0; i < pages[p].size(); ++i) {
                if (p == 1 && i == 0) {
                    all.back() = ' ';
                    all += pages[p][i].second + " ";
                    continue;
                }
                all += pages[p][i].first + ": " + pages[p][i].second + " ";
            }
        EXPECT_EQ(test::Squeezed(all), test::Squeezed(allExpected));
    }
}

// A name that reads right to left: its glyphs stand as they show, each naming its own letter,
// and pdf.js reads the paragraphs that hold it in reading order, protected or not; the marks
// stay tagged.
TEST_F(AccessibleExport, ARightToLeftNameReadsInOrderInTheStructure) {
    const Record record{"Hebrew", "CAR Sanatatea",
                        "\xD7\x93\xD7\x95\xD7\x93 \xD7\x9B\xD7\x94\xD7\x9F", "01.02.2018"};
    const std::string pdfjs = "/usr/local/share/consentform-tests/pdfjs/node_modules/pdfjs-dist";
    ASSERT_TRUE(fs::exists(pdfjs + "/legacy/build/pdf.mjs"))
        << "pdf.js is missing: scripts/install-deps.sh installs it";
    for (const std::string password : {"", "user"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "protected");
        const fs::path file = Export(record, [&](TfrxPDFExport& pdf) {
            pdf.UserPassword = password;
            pdf.Encryption = TfrxPDFEncryption::AES256;
        });
        const test::RunResult checked = Check(file, password);
        EXPECT_EQ(checked.ExitCode, 0) << checked.Stdout << checked.Stderr;
        const test::RunResult r =
            test::Run("/usr/bin/node", {CF_SOURCE_DIR "/tests/pdf/pdfjs_struct_tree.mjs", pdfjs,
                                        file.string(), password});
        ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
        const auto expected = Expected(record);
        for (const std::size_t i : {std::size_t{1}, std::size_t{6}}) {
            const std::string line = "    P \"" + expected[i].second + "\"\n";
            EXPECT_NE(r.Stdout.find(line), std::string::npos) << line << r.Stdout;
        }
    }
}

} // namespace
} // namespace cf
