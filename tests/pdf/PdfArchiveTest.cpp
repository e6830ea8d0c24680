// Archive files (PDF/A-1b): dates with their zone, XMP text, the option's conflicts, and the
// consent form in every option combination and with held-out records, checked by PDFBox
// Preflight (scripts/pdfa-validate.sh), qpdf and poppler; files with one clause broken are
// rejected by the same validator.
#include "pdf/PdfArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "pdf/ConsentExport.h"
#include "pdf/PdfExportOptions.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfStreamObject.h"
#include "pdf/PdfTestTools.h"
#include "pdf/TfrxPDFExport.h"
#include "report/TfrxLineView.h"
#include "report/TfrxPage.h"
#include "report/TfrxReport.h"
#include "platform/Exception.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// --- Dates, XMP text and the packet ------------------------------------------------------

struct ZoneCase {
    // Offset is in seconds from UTC, positive to the east; Pdf and Xmp are the two texts expected
    // for the same moment.
    long Offset;
    const char* Pdf;
    const char* Xmp;
};

// tm_year counts from 1900 and tm_mon from zero, so this is 7 June 2018. The cases cover zero,
// whole hours, a negative half-hour offset (-19800 s gives -05'30', the minutes taking the hours'
// sign) and one beyond twelve hours.
TEST(ArchiveDates, CarryTheirZoneInBothForms) {
    std::tm t{};
    t.tm_year = 2018 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 7;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 9;
    const ZoneCase cases[] = {
        {0, "D:20180607150409+00'00'", "2018-06-07T15:04:09+00:00"},
        {3 * 3600, "D:20180607150409+03'00'", "2018-06-07T15:04:09+03:00"},
        {-(5 * 3600 + 30 * 60), "D:20180607150409-05'30'", "2018-06-07T15:04:09-05:30"},
        {13 * 3600 + 45 * 60, "D:20180607150409+13'45'", "2018-06-07T15:04:09+13:45"},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(PdfDateWithZone(t, c.Offset), c.Pdf) << c.Offset;
        EXPECT_EQ(XmpDate(t, c.Offset), c.Xmp) << c.Offset;
    }
}

// The cases show XmlText's rules. <, > and & are escaped, even in text already escaped. Quotes
// pass as they are. CR becomes &#xD; while LF and tab stay. Other control characters,
// U+FFFE/U+FFFF and lone surrogates are dropped. A surrogate pair becomes one four-byte UTF-8
// character.
TEST(ArchiveXmlText, EscapesMarkupAndDropsWhatXmlCannotCarry) {
    const struct {
        std::u16string In;
        std::string Out;
    } cases[] = {
        {u"plain", "plain"},
        {u"a<b>&\"c'", "a&lt;b&gt;&amp;\"c'"},
        {u"&amp;", "&amp;amp;"},
        {u"line\r\nnext\tx", "line&#xD;\nnext\tx"},
        {u"bell\x07nul\x01", "bellnul"},
        {u"\xFFFE\xFFFFok", "ok"},
        {u"ș ț ă î â „ ”", "ș ț ă î â „ ”"},
        {u"\xD83D\xDE00 lone \xD800 x \xDC00", "\xF0\x9F\x98\x80 lone  x "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlText(c.In), c.Out);
}

// UtcOffset 7200 gives +02:00, and Time holds only a date, so both dates read 00:00:00.
// Description, Producer and CreatorTool are never set and must not appear.
TEST(ArchiveXmp, NamesPartAndLevelAndOnlyTheTextsThatAreSet) {
    PdfDocumentInfo info;
    info.Title = u"Acord <&>";
    info.Author = u"ReportPack";
    info.Keywords = u"a, b";
    info.Time.tm_year = 2018 - 1900;
    info.Time.tm_mon = 5;
    info.Time.tm_mday = 27;
    info.UtcOffset = 7200;
    const std::string x = XmpPacket(info);
    // rfind with position 0 only matches at the very start, so this checks the packet opens with
    // the header; the last 19 characters must be the end marker.
    EXPECT_EQ(x.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", 0), 0u);
    EXPECT_EQ(x.substr(x.size() - 19), "<?xpacket end=\"w\"?>");
    for (const char* part : {
             "<pdfaid:part>1</pdfaid:part>",
             "<pdfaid:conformance>B</pdfaid:conformance>",
             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Acord &lt;&amp;&gt;</rdf:li>",
             "<dc:creator><rdf:Seq><rdf:li>ReportPack</rdf:li></rdf:Seq></dc:creator>",
             "<pdf:Keywords>a, b</pdf:Keywords>",
             "<xmp:CreateDate>2018-06-27T00:00:00+02:00</xmp:CreateDate>",
             "<xmp:ModifyDate>2018-06-27T00:00:00+02:00</xmp:ModifyDate>",
         })
        EXPECT_NE(x.find(part), std::string::npos) << part;
    for (const char* absent : {"dc:description", "pdf:Producer", "xmp:CreatorTool"})
        EXPECT_EQ(x.find(absent), std::string::npos) << absent;
}

// The default settings compress, yet the metadata stream has no Filter and its Length of 4 counts
// only "<x/>". The CRLF added by EndOfLineAfterData before endstream is outside that length.
TEST(ArchiveStreams, MetadataIsNeverCompressedTheProfileIsWhenAsked) {
    PdfStreamSettings settings; // compressed
    settings.EndOfLineAfterData = true;
    PdfMemorySink sink;
    PdfOutput out(sink);
    WriteStreamObject(out, settings, PdfStreamKind::Metadata, 7, "<x/>");
    EXPECT_EQ(sink.Bytes(), "7 0 obj\r\n<< /Type /Metadata /Subtype /XML /Length 4 >>\r\nstream\r\n"
                            "<x/>\r\nendstream\r\nendobj\r\n");

    PdfMemorySink profile;
    PdfOutput profileOut(profile);
    // With the same settings the profile stream does get FlateDecode, and /N 3 for its three
    // colour components.
    WriteStreamObject(profileOut, settings, PdfStreamKind::RgbProfile, 8, SrgbIccProfile());
    EXPECT_NE(profile.Bytes().find("<< /N 3 /Length "), std::string::npos) << profile.Bytes();
    EXPECT_NE(profile.Bytes().find(" /Filter /FlateDecode >>"), std::string::npos);
}

TEST(ArchiveProfile, IsTheVersionTwoSrgbProfile) {
    const std::string_view p = SrgbIccProfile();
    ASSERT_GT(p.size(), 128u);
    // Header: size (big endian), version 2.x, display class, RGB data, XYZ connection space.
    const auto byte = [&p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    // The first byte is widened to std::size_t before the shift by 24 so the high byte cannot
    // overflow an int; the big-endian size stored in the header must equal the profile's length.
    EXPECT_EQ((std::size_t(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3), p.size());
    EXPECT_EQ(byte(8), 2);
    EXPECT_EQ(p.substr(12, 4), "mntr");
    EXPECT_EQ(p.substr(16, 4), "RGB ");
    EXPECT_EQ(p.substr(20, 4), "XYZ ");
    EXPECT_EQ(p.substr(36, 4), "acsp");
}

// A conflict is reported as a non-empty message. Either password alone conflicts with PDFA, while
// without PDFA both passwords are accepted.
TEST(ArchiveOption, ExcludesEveryPassword) {
    const struct {
        bool PDFA;
        const char* User;
        const char* Owner;
        bool Conflict;
    } cases[] = {
        {true, "", "", false},  {true, "u", "", true},    {true, "", "o", true},
        {true, "u", "o", true}, {false, "u", "o", false}, {false, "", "", false},
    };
    for (const auto& c : cases) {
        TfrxPDFExport e;
        e.PDFA = c.PDFA;
        e.UserPassword = c.User;
        e.OwnerPassword = c.Owner;
        EXPECT_EQ(!PdfOptionConflict(e).empty(), c.Conflict)
            << c.PDFA << " '" << c.User << "' '" << c.Owner << "'";
    }
    TfrxPDFExport off;
    EXPECT_FALSE(off.PDFA) << "off by default";
}

// --- The consent form as archive files ---------------------------------------------------

struct Record {
    const char* Label;
    std::string Line; // as the record file holds it (UTF-8)
    std::string Name; // the guarantor, as pdftotext gives it back
};

// A record line holds three fields separated by semicolons: the fund, the guarantor and a date.
const Record kSample{"sample", "ALFA IFN;Popescu Stefan;01.02.2018", "Popescu Stefan"};
// Records beyond the sample: very long names, diacritics with curly quotes, and markup characters.
// Name holds only the leading part that ExpectReadersAccept looks for in vector files.
const Record kHeldOut[] = {
    {"long_names",
     "CASA DE AJUTOR RECIPROC A SALARIATILOR DIN TARGU MURES IFN;Constantinescu-Dumitrescu "
     "Alexandru Maximilian Bartolomeu;31.12.2019",
     "Constantinescu-Dumitrescu"},
    {"diacritics", "CAR „Înfrățirea” Brașov;Ștefănescu Țică Ioana-Măriuță;15.03.2021",
     "Ștefănescu Țică"},
    {"markup", "Fond <Nord> & \"Sud\" IFN;O'Brien <Ana> & \"Ion\";02.03.2022", "O'Brien"},
};

// Through Apply, AsTheRoadHasThem leaves EmbeddedFonts off, Embedded turns it on, and Subset turns
// on both EmbeddedFonts and SubsetFonts.
enum class Fonts { AsTheRoadHasThem, Embedded, Subset };

struct ArchiveCase {
    std::string Label;
    const Record* Rec;
    bool Vector;
    bool Compressed;
    Fonts FontChoice;
    // Document information with characters that the XMP packet must escape.
    bool MarkupInfo;
};

// 2 × 2 × 3 = 12 sample cases, such as "vector_uncompressed_subset" or "picture_compressed" for
// the default fonts, plus 2 for each of the 3 held-out records, 18 in all. Labels name the files,
// so each must differ.
std::vector<ArchiveCase> ArchiveCases() {
    std::vector<ArchiveCase> cases;
    for (bool vector : {false, true})
        for (bool compressed : {true, false})
            for (Fonts fonts : {Fonts::AsTheRoadHasThem, Fonts::Embedded, Fonts::Subset}) {
                std::string label = std::string(vector ? "vector" : "picture") +
                                    (compressed ? "_compressed" : "_uncompressed");
                label += fonts == Fonts::Embedded ? "_embed"
                         : fonts == Fonts::Subset ? "_subset"
                                                  : "";
                // Only held-out records carry the markup information, and they are always
                // compressed with the default fonts.
                cases.push_back({label, &kSample, vector, compressed, fonts, false});
            }
    for (const Record& r : kHeldOut)
        for (bool vector : {false, true})
            cases.push_back({std::string(r.Label) + (vector ? "_vector" : "_picture"), &r, vector,
                             true, Fonts::AsTheRoadHasThem, true});
    return cases;
}

void Apply(const ArchiveCase& c, TfrxPDFExport& pdf) {
    pdf.PDFA = true;
    pdf.VectorText = c.Vector;
    pdf.Compressed = c.Compressed;
    pdf.EmbeddedFonts = c.FontChoice != Fonts::AsTheRoadHasThem;
    pdf.SubsetFonts = c.FontChoice == Fonts::Subset;
    // These texts hold characters that must be escaped in the packet, and Keywords is checked in
    // escaped form by ExpectArchiveStructure.
    if (c.MarkupInfo) {
        pdf.Title = u"Consimțământ <girant> & \"fond\" 'IFN'";
        pdf.Subject = u"Acord GDPR art. 7(1) \\ (a)";
        pdf.Keywords = u"a<b, c&d, „e”";
        pdf.Creator = u"consentform <1.0>";
        pdf.Producer = u"ReportPack & co";
    }
}

struct ValidatorRun {
    int ExitCode = -1;
    std::string Output;
};

// Runs scripts/pdfa-validate.sh over the files in one Java start.
ValidatorRun Validate(const std::vector<fs::path>& files) {
    std::vector<std::string> args;
    for (const fs::path& f : files)
        args.push_back(f.string());
    const test::RunResult r = test::Run(CF_SOURCE_DIR "/scripts/pdfa-validate.sh", args);
    return {r.ExitCode, r.Stdout + r.Stderr};
}

// The validator's lines about one file, from its verdict to the next verdict.
std::string VerdictOf(const std::string& output, const fs::path& file) {
    const std::string head = "The file " + file.filename().string() + " ";
    const auto at = output.find(head);
    if (at == std::string::npos) return "(no verdict)";
    const auto next = output.find("The file ", at + head.size());
    return output.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

bool IsValid(const std::string& verdict) {
    return verdict.find("is a valid PDF/A-1b file") != std::string::npos;
}

// The streams of a file as qpdf decodes them.
std::string Decoded(const fs::path& file) {
    test::TempDir dir;
    const fs::path plain = dir.Path() / "plain.pdf";
    const test::RunResult r =
        test::RunPdfTool("qpdf", {"--stream-data=uncompress", file.string(), plain.string()});
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    return test::ReadFile(plain);
}

// The search resumes one byte past each match, so overlapping matches count: "aa" occurs twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// What readers other than the validator see in an archive file: qpdf finds nothing wrong,
// poppler finds the text and every font embedded as a subset with its Unicode map.
void ExpectReadersAccept(const ArchiveCase& c, const fs::path& file) {
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;

    const std::string text = test::RunPdfTool("pdftotext", {file.string(), "-"}).Stdout;
    EXPECT_NE(text.find("CONSIMTAMANT DE PRELUCRARE"), std::string::npos) << text;
    if (c.Vector) {
        EXPECT_NE(text.find(c.Rec->Name), std::string::npos) << text;
    }

    // pdffonts prints two heading lines and then one line per font, so 5 lines mean 3 fonts for
    // vector text and 3 lines mean 1 font for pictures. Every font line must match the regex: a
    // six-capital subset tag and '+', then three "yes" columns.
    const std::string fonts = test::RunPdfTool("pdffonts", {file.string()}).Stdout;
    const auto lines = std::count(fonts.begin(), fonts.end(), '\n');
    EXPECT_EQ(lines, c.Vector ? 5 : 3) << fonts;
    const std::regex embedded("\n[A-Z]{6}\\+[^\n]* +yes +yes +yes ");
    EXPECT_EQ(std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), embedded),
                            std::sregex_iterator()),
              lines - 2)
        << fonts;
}

// The clauses read in the bytes: the header, no interpolated image and no encryption, CID fonts
// that say their map and a CIDSet for each subset, one output intent, and the same moment with
// its zone in the information dictionary and the XMP packet.
void ExpectArchiveStructure(const ArchiveCase& c, const fs::path& file) {
    const std::string bytes = test::ReadFile(file);
    ASSERT_GE(bytes.size(), 16u);
    // The header line must be followed by '%' and four bytes above 127, at positions 11 to 14.
    EXPECT_EQ(bytes.substr(0, 10), "%PDF-1.4\r\n");
    EXPECT_EQ(bytes[10], '%');
    for (std::size_t i = 11; i < 15; ++i)
        EXPECT_GT(static_cast<unsigned char>(bytes[i]), 127u) << i;

    const std::string decoded = Decoded(file);
    // In an inline image /I is the short key for /Interpolate, so both spellings are counted.
    EXPECT_EQ(Count(decoded, "/I true"), 0u);
    EXPECT_EQ(Count(decoded, "/Interpolate"), 0u);
    EXPECT_EQ(Count(decoded, "/Encrypt"), 0u);
    if (!c.Vector) {
        // Picture files draw their text as two inline images; vector files are not checked for
        // them.
        EXPECT_EQ(Count(decoded, "\nBI\r\n"), 2u) << "the two inline pictures";
    }
    // The CID font count matches the pdffonts count: 3 for vector text, 1 for pictures. Each font
    // needs an identity map and a CIDSet.
    const std::size_t fonts = c.Vector ? 3 : 1;
    EXPECT_EQ(Count(decoded, "/Subtype /CIDFontType2"), fonts);
    EXPECT_EQ(Count(decoded, "/CIDToGIDMap /Identity"), fonts);
    EXPECT_EQ(Count(decoded, "/CIDSet "), fonts);
    // Exactly one output intent of the PDF/A-1 kind.
    EXPECT_EQ(Count(decoded, "/GTS_PDFA1"), 1u);

    // The exports here carry the fixed moment of 27 June 2018 at zero offset. Each of the four
    // date forms must appear once, in the information dictionary and in the packet alike.
    EXPECT_EQ(Count(decoded, "/CreationDate (D:20180627000000+00'00')"), 1u);
    EXPECT_EQ(Count(decoded, "/ModDate (D:20180627000000+00'00')"), 1u);
    EXPECT_EQ(Count(decoded, "<xmp:CreateDate>2018-06-27T00:00:00+00:00</xmp:CreateDate>"), 1u);
    EXPECT_EQ(Count(decoded, "<xmp:ModifyDate>2018-06-27T00:00:00+00:00</xmp:ModifyDate>"), 1u);
    if (c.MarkupInfo) {
        EXPECT_EQ(Count(decoded, "<pdf:Keywords>a&lt;b, c&amp;d, „e”</pdf:Keywords>"), 1u);
    }
}

// --- Document information that the strings of an archive file must carry ------------------

struct InfoCase {
    const char* Label;
    // A pointer to member lets one loop set whichever text field the case names.
    std::u16string TfrxPDFExport::*Field;
    const char* Key;        // of the information dictionary
    std::u16string Given;   // as the option holds it
    std::u16string Carried; // what both the dictionary and the XMP packet say
};

// Literals are split where a hex escape is followed by a letter, because "\x07b" would read as a
// single escape. The s suffix keeps the NUL inside "Ion\0Pop", which a plain literal would cut
// short. 32766 units is the longest text that passes; the next test shows that 32767 conflicts.
std::vector<InfoCase> InfoCases() {
    using namespace std::string_literals;
    return {
        {"title_bell_escape", &TfrxPDFExport::Title, "/Title ",
         u"a\x07"
         u"b\x1B c",
         u"ab c"},
        {"author_nul", &TfrxPDFExport::Author, "/Author ", u"Ion\0Pop"s, u"IonPop"},
        {"subject_noncharacter", &TfrxPDFExport::Subject, "/Subject ",
         u"a\xFFFE"
         u"b\xFFFF",
         u"ab"},
        {"keywords_lone_surrogate", &TfrxPDFExport::Keywords, "/Keywords ", u"x\xD800y\xDC00z",
         u"xyz"},
        {"creator_line_ends_kept", &TfrxPDFExport::Creator, "/Creator ", u"a\tb\r\nc",
         u"a\tb\r\nc"},
        {"producer_delete_and_c1_kept", &TfrxPDFExport::Producer, "/Producer ",
         u"a\x7F"
         u"b\x85"
         u"c",
         u"a\x7F"
         u"b\x85"
         u"c"},
        {"keywords_longest", &TfrxPDFExport::Keywords, "/Keywords ", std::u16string(32766, u'k'),
         std::u16string(32766, u'k')},
    };
}

// Control characters and the like are left out of both places alike, and the longest texts a
// PDF/A-1 string holds are written whole: Preflight passes every file.
TEST(ArchiveInfo, TextsThatXmlCannotCarryAreLeftOutAlikeAndEveryFileValidates) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    const std::vector<InfoCase> cases = InfoCases();
    std::vector<fs::path> files;
    for (const InfoCase& c : cases) {
        files.push_back(dir.Path() / (std::string(c.Label) + ".pdf"));
        test::ExportConsent(dir.Path() / ("drive_" + std::string(c.Label)), kSample.Line,
                            files.back(), [&c](TfrxPDFExport& pdf) {
                                pdf.PDFA = true;
                                pdf.*c.Field = c.Given;
                            });
    }
    const ValidatorRun run = Validate(files);
    // Exit code 3 means the validator could not run; stopping here keeps its message in front
    // rather than a failure for every file.
    ASSERT_NE(run.ExitCode, 3) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Label);
        const std::string verdict = VerdictOf(run.Output, files[i]);
        EXPECT_TRUE(IsValid(verdict)) << verdict;
        const std::string bytes = test::ReadFile(files[i]);
        // The raw bytes must hold the key, the carried text as a hex string, and CRLF exactly
        // once. The packet is never compressed, so the escaped text can be found in the raw bytes
        // too; only texts under 100 units are looked for there.
        EXPECT_EQ(
            Count(bytes, std::string(cases[i].Key) + "<" + StrToUTF16H(cases[i].Carried) + ">\r\n"),
            1u);
        if (cases[i].Carried.size() < 100) {
            EXPECT_NE(bytes.find(XmlText(cases[i].Carried)), std::string::npos);
        }
    }
}

// One UTF-16 unit more than a PDF/A-1 string holds: the options conflict (the batch front end's
// usage error), and an export started anyway fails before it writes anything.
TEST(ArchiveInfo, ATextLongerThanAStringHoldsIsRefusedWithAMessage) {
    const struct {
        std::u16string TfrxPDFExport::*Field;
        const char* Name;
        // A null Name marks a case that must not conflict.
        std::u16string Text;
    } cases[] = {
        {&TfrxPDFExport::Keywords, "keywords", std::u16string(32767, u'k')},
        {&TfrxPDFExport::Title, "title", std::u16string(40000, u'\x0219')},
        // Left-out characters do not count: this title fits.
        {&TfrxPDFExport::Title, nullptr, std::u16string(32766, u'k') + std::u16string(9, u'\x07')},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        TfrxPDFExport pdf;
        pdf.ShowDialog = false;
        pdf.PDFA = true;
        pdf.*c.Field = c.Text;
        const std::string conflict = PdfOptionConflict(pdf);
        if (!c.Name) {
            EXPECT_EQ(conflict, "");
            continue;
        }
        SCOPED_TRACE(c.Name);
        EXPECT_NE(conflict.find(std::string("a PDF/A file cannot carry the document's ") + c.Name),
                  std::string::npos)
            << conflict;
        EXPECT_NE(conflict.find("at most 65535"), std::string::npos) << conflict;
        // Turning PDFA off removes the conflict and turning it back on restores it before the
        // export is tried.
        pdf.PDFA = false;
        EXPECT_EQ(PdfOptionConflict(pdf), "") << "only archive files have the limit";
        pdf.PDFA = true;
        TfrxReport report;
        pdf.Report = &report;
        pdf.FileName = (dir.Path() / "long.pdf").string();
        // Start must throw before the output file is created, so nothing is left on disk.
        EXPECT_THROW(pdf.Start(), Exception);
        EXPECT_FALSE(fs::exists(dir.Path() / "long.pdf"));
    }
}

// Every combination in one test, so that the validator's Java starts once for all files.
TEST(ArchiveConsent, EveryCombinationAndHeldOutRecordIsAValidArchiveFile) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    const std::vector<ArchiveCase> cases = ArchiveCases();
    std::vector<fs::path> files;
    for (const ArchiveCase& c : cases) {
        files.push_back(dir.Path() / (c.Label + ".pdf"));
        // Each case exports through its own drive directory, so the files do not share working
        // files.
        test::ExportConsent(dir.Path() / ("drive_" + c.Label), c.Rec->Line, files.back(),
                            [&c](TfrxPDFExport& pdf) { Apply(c, pdf); });
    }
    const ValidatorRun run = Validate(files);
    // A missing validator fails here with the script's message naming what to install.
    ASSERT_NE(run.ExitCode, 3) << run.Output;
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Label);
        const std::string verdict = VerdictOf(run.Output, files[i]);
        EXPECT_TRUE(IsValid(verdict)) << verdict;
        ExpectReadersAccept(cases[i], files[i]);
        ExpectArchiveStructure(cases[i], files[i]);
    }
}

// From the clock, both places carry the same moment with the local zone (a POSIX zone of
// UTC-03:30, so that no zone database is needed).
TEST(ArchiveConsent, DatesFromTheClockCarryTheLocalZoneInBothPlaces) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    // In a POSIX zone a positive offset lies west of UTC, so "+3:30" gives a local offset of
    // -03:30. tzset makes the C library reread TZ after the change and again after restoring it.
    setenv("TZ", "XNT+3:30", 1);
    tzset();
    const fs::path file = dir.Path() / "clock.pdf";
    test::ExportConsent(dir.Path() / "drive", kSample.Line, file, [](TfrxPDFExport& pdf) {
        pdf.PDFA = true;
        // Clearing FixedTime makes the export take its dates from the clock.
        pdf.FixedTime.reset();
    });
    // TZ is restored before any assertion, because a failed ASSERT returns early and would
    // otherwise leave the zone set for later tests.
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    const std::string bytes = test::ReadFile(file);
    const std::regex infoDate(
        R"(/(CreationDate|ModDate) \(D:(\d{4})(\d\d)(\d\d)(\d\d)(\d\d)(\d\d)([+-]\d\d)'(\d\d)'\))");
    const std::regex xmpDate(
        R"(<xmp:(CreateDate|ModifyDate)>(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)([+-]\d\d):(\d\d)</xmp:)");
    std::vector<std::smatch> dates;
    for (const std::regex* r : {&infoDate, &xmpDate})
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), *r);
             it != std::sregex_iterator(); ++it)
            dates.push_back(*it);
    ASSERT_EQ(dates.size(), 4u) << "creation and modification, in each place";
    // Groups 2 to 9 of each match must equal those of the first, so all four dates carry the same
    // moment and the same zone. Group 8 holds the signed hours and group 9 the minutes.
    for (const std::smatch& d : dates) {
        for (std::size_t i = 2; i < d.size(); ++i)
            EXPECT_EQ(d[i].str(), dates[0][i].str()) << d[0] << " against " << dates[0][0];
        EXPECT_EQ(d[8].str(), "-03") << d[0];
        EXPECT_EQ(d[9].str(), "30") << d[0];
    }
}

// Link annotations of an archive file are printed (/F 4), links within the file and to the web.
TEST(ArchiveLinks, AreFlaggedToPrintAndValidate) {
    test::TempDir dir;
    TfrxReport report;
    TfrxPDFExport pdf;
    test::FixDocumentIdentity(pdf);
    pdf.ShowDialog = false;
    pdf.PDFA = true;
    pdf.Report = &report;
    pdf.FileName = (dir.Path() / "links.pdf").string();
    // Page 0 has two links (one to another page, one to the web) and page 1 has one, so 3 link
    // annotations are expected. The & in the web address must survive into a valid file.
    const std::vector<std::vector<std::string>> urls = {{"@2", "http://example.org/a?b=1&c"},
                                                        {"@1"}};
    ASSERT_TRUE(pdf.Start());
    for (int i = 0; i < 2; ++i) {
        TfrxReportPage page;
        pdf.StartPage(page, i);
        for (const std::string& url : urls[static_cast<std::size_t>(i)]) {
            TfrxLineView line;
            line.SetBounds(10, 10, 50, 0);
            line.URL = url;
            pdf.AddObject(line);
        }
        pdf.FinishPage(page, i);
    }
    pdf.Finish();

    const fs::path file = dir.Path() / "links.pdf";
    const std::string bytes = test::ReadFile(file);
    EXPECT_EQ(Count(bytes, "/Subtype /Link"), 3u);
    // /F 4 may end with LF or CRLF, so both endings are counted.
    EXPECT_EQ(Count(bytes, "/F 4\n") + Count(bytes, "/F 4\r\n"), 3u) << bytes;
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(file, &details)) << details;
    const ValidatorRun run = Validate({file});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
}

// A valid archive file with one clause broken in place (same length, so the cross-reference
// table stays right) must be rejected by the validator, naming the clause.
TEST(ArchiveValidator, RejectsAFileWithAClauseBroken) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    const fs::path good = dir.Path() / "good.pdf";
    test::ExportConsent(dir.Path() / "drive", kSample.Line, good,
                        [](TfrxPDFExport& pdf) { pdf.PDFA = true; });
    const std::string bytes = test::ReadFile(good);

    const struct {
        const char* Name;
        std::string From, To;
        const char* Clause; // the validator's error code
    } breaks[] = {
        {"no_metadata", "\n/Metadata ", "\n/Metadatx ", "7.1 :"},
        {"no_output_intent", "/OutputIntents", "/OutputIntentx", "2.4.3 :"},
        {"ascii_header", "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3", "%PDF-1.4\r\n%abcd", "1.1 :"},
        {"part_two", "<pdfaid:part>1<", "<pdfaid:part>2<", "7.11.2 :"},
    };
    std::vector<fs::path> files{good};
    for (const auto& b : breaks) {
        // Each From text must be present in the good file, and To has the same length, so the
        // object offsets in the cross-reference table still hold.
        const auto at = bytes.find(b.From);
        ASSERT_NE(at, std::string::npos) << b.Name;
        std::string broken = bytes;
        broken.replace(at, b.From.size(), b.To);
        files.push_back(dir.Path() / (std::string(b.Name) + ".pdf"));
        test::WriteFile(files.back(), broken);
    }
    // The good file is first in the list, so broken file i is at files[i + 1]. Each error code is
    // looked for at the start of a line.
    const ValidatorRun run = Validate(files);
    ASSERT_NE(run.ExitCode, 3) << run.Output;
    EXPECT_NE(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(IsValid(VerdictOf(run.Output, good))) << run.Output;
    for (std::size_t i = 0; i < std::size(breaks); ++i) {
        const std::string verdict = VerdictOf(run.Output, files[i + 1]);
        EXPECT_FALSE(IsValid(verdict)) << breaks[i].Name << "\n" << verdict;
        EXPECT_NE(verdict.find(std::string("\n") + breaks[i].Clause), std::string::npos)
            << breaks[i].Name << "\n"
            << verdict;
    }
}

TEST(ArchiveValidator, PassesOnlyWhenEveryFileIsValid) {
    test::EnsureGuiApplication();
    test::TempDir dir;
    const fs::path archive = dir.Path() / "archive.pdf";
    const fs::path plain = dir.Path() / "plain.pdf";
    test::ExportConsent(dir.Path() / "a", kSample.Line, archive,
                        [](TfrxPDFExport& pdf) { pdf.PDFA = true; });
    // Passing nullptr exports without changing any options, so this file is not an archive file
    // and must fail validation.
    test::ExportConsent(dir.Path() / "p", kSample.Line, plain, nullptr);
    EXPECT_EQ(Validate({archive}).ExitCode, 0);
    const ValidatorRun both = Validate({archive, plain});
    EXPECT_EQ(both.ExitCode, 1) << both.Output;
    EXPECT_FALSE(IsValid(VerdictOf(both.Output, plain))) << both.Output;
    // A missing file also makes the run fail with exit code 1, not 3.
    const ValidatorRun missing = Validate({archive, dir.Path() / "none.pdf"});
    EXPECT_EQ(missing.ExitCode, 1) << missing.Output;
}

} // namespace
} // namespace cf
