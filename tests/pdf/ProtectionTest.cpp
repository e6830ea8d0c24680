// Document protection: permission values, padding, object keys, string and stream encryption,
// and a small protected file checked by qpdf and poppler with the right and wrong passwords.
#include "pdf/PdfProtection.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/PdfFileSink.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfTestTools.h"
#include "pdf/PdfXRef.h"
#include "pdf/TfrxRC4.h"

namespace cf {
namespace {

struct PermissionCase {
    TfrxPDFEncBits Flags;
    int Value;
};

class PermissionTest : public ::testing::TestWithParam<PermissionCase> {};

// SetProtectionFlags must recompute PermissionValue at once, and the same value must reach the
// written encryption dictionary.
TEST_P(PermissionTest, SetterRecomputesTheValue) {
    PdfProtection p;
    p.SetProtectionFlags(GetParam().Flags);
    EXPECT_EQ(p.PermissionValue(), GetParam().Value);
    EXPECT_EQ(p.ProtectionFlags(), GetParam().Flags);
    PdfMemorySink mem;
    PdfOutput out(mem);
    p.WriteEncryptionDictionary(out);
    // The value is searched between CR LF pairs, so it must stand on its own line; a change of
    // line ending in WriteEncryptionDictionary fails this check.
    EXPECT_NE(mem.Bytes().find("\r\n/P " + std::to_string(GetParam().Value) + "\r\n"),
              std::string::npos);
}

// Each case adds to -64: ePrint 4, eModify 8, eCopy 16, eAnnot 32; for example {ePrint, eCopy}
// gives -64 + 4 + 16 = -44, the value the qpdf check further down expects.
INSTANTIATE_TEST_SUITE_P(
    AllSixteenSets, PermissionTest,
    ::testing::Values(
        PermissionCase{{}, -64}, PermissionCase{{ePrint}, -60}, PermissionCase{{eModify}, -56},
        PermissionCase{{ePrint, eModify}, -52}, PermissionCase{{eCopy}, -48},
        PermissionCase{{ePrint, eCopy}, -44}, PermissionCase{{eModify, eCopy}, -40},
        PermissionCase{{ePrint, eModify, eCopy}, -36}, PermissionCase{{eAnnot}, -32},
        PermissionCase{{ePrint, eAnnot}, -28}, PermissionCase{{eModify, eAnnot}, -24},
        PermissionCase{{ePrint, eModify, eAnnot}, -20}, PermissionCase{{eCopy, eAnnot}, -16},
        PermissionCase{{ePrint, eCopy, eAnnot}, -12}, PermissionCase{{eModify, eCopy, eAnnot}, -8},
        PermissionCase{{ePrint, eModify, eCopy, eAnnot}, -4}));

// A fresh object holds every flag, so its value is -64 + 4 + 8 + 16 + 32 = -4.
TEST(Protection, NewStateGrantsEverything) {
    PdfProtection p;
    EXPECT_EQ(p.ProtectionFlags(), kAllPDFEncBits);
    EXPECT_EQ(p.PermissionValue(), -4);
}

// The explicit length 32 is needed because the table holds zero bytes, which would end the literal
// early if the constructor read it as a C string.
const std::string kPadding("\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                           "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
                           32);

// PadPassword always yields 32 bytes: "abc" is followed by the first 29 table bytes, 40 bytes are
// cut to 32, and exactly 32 are kept as they are.
TEST(Protection, PadPassword) {
    EXPECT_EQ(PadPassword(""), kPadding);
    EXPECT_EQ(PadPassword("abc"), "abc" + kPadding.substr(0, 29));
    const std::string longer(40, 'p');
    EXPECT_EQ(PadPassword(longer), std::string(32, 'p'));
    EXPECT_EQ(PadPassword(std::string(32, 'q')), std::string(32, 'q'));
}

// i * 17 runs from 0 to 255, so the check covers bytes above 127, which turn negative as signed
// char; the cast back to unsigned char compares their values.
TEST(Protection, Pmd52StrKeepsTheBytes) {
    TfrxMD5Digest d{};
    for (int i = 0; i < 16; ++i)
        d[i] = static_cast<std::uint8_t>(i * 17);
    const std::string s = PMD52Str(d);
    ASSERT_EQ(s.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char>(s[i]), i * 17);
}

// The key material is the file key, then the object number's three low bytes in little-endian
// order, then two zero generation bytes; 0x030201 gives 01 02 03 00 00.
TEST(Protection, ObjectKeyUsesThreeLowBytesAndGenerationZero) {
    const std::string fileKey = "0123456789abcdef";
    const std::string key = ObjectKey(fileKey, 0x030201);
    const std::string material = fileKey + std::string("\x01\x02\x03\x00\x00", 5);
    EXPECT_EQ(key, PMD52Str(MD5Buf(material.data(), material.size())));
    // Bits above the third byte are dropped, so 2^24 + 7 and 7 give the same key.
    EXPECT_EQ(ObjectKey(fileKey, (1 << 24) + 7), ObjectKey(fileKey, 7));
    EXPECT_NE(ObjectKey(fileKey, 8), ObjectKey(fileKey, 7));
}

// Undoes CryptStr's escapes: a backslash is dropped, an r or n after it becomes CR or LF, and any
// other byte after it is kept as it stands.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        char c = s[++i];
        out.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c);
    }
    return out;
}

// RC4 is symmetric, so the same call encrypts and decrypts; a new TfrxRC4 for each call starts the
// keystream from its beginning.
std::string Rc4(const std::string& key, const std::string& bytes) {
    std::string out(bytes.size(), '\0');
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    rc4.Crypt(bytes.data(), out.data(), bytes.size());
    return out;
}

TEST(Protection, CryptStrWithoutEncryptionOnlyEscapes) {
    // With encryption off, the key and object number have no effect on the result; parentheses and
    // backslash get a backslash before them, and CR and LF become \r and \n.
    EXPECT_EQ(CryptStr("a(b)\\c\r\n", "key", false, 5), "a\\(b\\)\\\\c\\r\\n");
}

TEST(Protection, CryptStrEscapesTheSpecialBytesOfTheCiphertext) {
    // Look for an object whose ciphertext of this text holds each byte that needs escaping.
    const std::string fileKey = "\x10\x32\x54\x76\x98\xBA\xDC\xFE\x01\x23\x45\x67\x89\xAB\xCD\xEF";
    // A long UTF-16 text gives a long ciphertext, making it likely that some object number's
    // ciphertext holds all five special bytes.
    const std::string source = StrToUTF16(std::u16string(200, u'x'));
    int found = 0;
    // The loop stops at the first object number that fits; the ASSERT below fails the test if none
    // below 200 does.
    for (int n = 1; n < 200 && !found; ++n) {
        const std::string cipher = Rc4(ObjectKey(fileKey, n), source);
        if (cipher.find_first_of('(') != std::string::npos &&
            cipher.find_first_of(')') != std::string::npos &&
            cipher.find_first_of('\\') != std::string::npos &&
            cipher.find_first_of('\r') != std::string::npos &&
            cipher.find_first_of('\n') != std::string::npos)
            found = n;
    }
    ASSERT_NE(found, 0) << "no object number gives all five bytes";
    const std::string written = CryptStr(source, fileKey, true, found);
    // The escapes make the written text longer than the ciphertext, and no raw CR or LF byte may
    // remain in it.
    EXPECT_GT(written.size(), source.size());
    EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos);
    const std::string cipher = Unescape(written);
    EXPECT_EQ(cipher.size(), source.size());
    // Unescaping must give back exactly the ciphertext, which the same object key decrypts to the
    // source.
    EXPECT_EQ(Rc4(ObjectKey(fileKey, found), cipher), source);
}

TEST(Protection, EmptyTextStillBecomesTwoEncryptedBytes) {
    const std::string fileKey(16, '\x5A');
    const std::string written = PrepareString(u"", fileKey, 9, true);
    // Even an empty text carries the two-byte FE FF marker, so the literal holds at least two
    // parentheses and two encrypted bytes.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written.front(), '(');
    EXPECT_EQ(written.back(), ')');
    const std::string cipher = Unescape(written.substr(1, written.size() - 2));
    EXPECT_EQ(Rc4(ObjectKey(fileKey, 9), cipher), "\xFE\xFF");
    // Without encryption the text is written as a hex string: FEFF, then four hex digits per
    // UTF-16 unit, as "Consent" shows.
    EXPECT_EQ(PrepareString(u"", fileKey, 9, false), "<FEFF>");
    EXPECT_EQ(PrepareString(u"Consent", fileKey, 9, false), "<FEFF0043006F006E00730065006E0074>");
}

// RC4 changes no length, so a stream keeps the /Length of its plain content; empty input writes
// nothing at all.
TEST(Protection, CryptStreamKeepsTheLengthAndDecryptsBack) {
    const std::string fileKey(16, '\x11');
    const std::string source = "BT /F0 12 Tf (x) Tj ET\r\n";
    PdfMemorySink mem;
    CryptStream(source, mem, fileKey, 4);
    EXPECT_EQ(mem.Bytes().size(), source.size());
    EXPECT_NE(mem.Bytes(), source);
    EXPECT_EQ(Rc4(ObjectKey(fileKey, 4), mem.Bytes()), source);
    PdfMemorySink empty;
    CryptStream("", empty, fileKey, 4);
    EXPECT_TRUE(empty.Bytes().empty());
}

// The identifier feeds the file key and the user entry; equal inputs must give equal entries, so
// the keys are repeatable.
TEST(Protection, EntriesDependOnTheIdentifierAndPasswords) {
    PdfProtection a, b, c;
    a.PrepareKeys("owner", "user", MD5String("one"));
    b.PrepareKeys("owner", "user", MD5String("two"));
    c.PrepareKeys("owner", "user", MD5String("one"));
    EXPECT_EQ(a.FileKey.size(), 16u);
    EXPECT_EQ(a.OwnerEntry.size(), 32u);
    ASSERT_EQ(a.UserEntry.size(), 32u);
    // Only the first 16 bytes of the user entry vary; the test expects the last 16 to be zero.
    EXPECT_EQ(a.UserEntry.substr(16), std::string(16, '\0'));
    EXPECT_EQ(a.FileKey, c.FileKey);
    EXPECT_EQ(a.UserEntry, c.UserEntry);
    EXPECT_NE(a.FileKey, b.FileKey);
    EXPECT_NE(a.UserEntry, b.UserEntry);
    // The owner entry depends on the passwords only.
    EXPECT_EQ(a.OwnerEntry, b.OwnerEntry);
}

// A small protected file written with the byte-level writers: a page with a Helvetica text
// line, an information dictionary with encrypted strings, and the encryption dictionary.
struct ProtectedFile {
    // An empty Owner makes WriteProtectedFile use User as the owner password too.
    std::string Owner;
    std::string User;
    // Flags default to every permission; the tests pass their own sets by aggregate
    // initialisation, in field order.
    TfrxPDFEncBits Flags = kAllPDFEncBits;
    std::u16string Title = u"Consent";
    std::string Text = "Hello (protected) world";
};

// UpdateXRef hands out numbers in order: 1 is kept for the page tree, then content 2, font 3, page
// 4, information 5 and catalog 6. The escaping test relies on information being 5.
void WriteProtectedFile(const std::filesystem::path& path, const ProtectedFile& f) {
    PdfProtection prot;
    prot.SetProtectionFlags(f.Flags);
    // The identifier is hashed from a fixed text, so every run derives the same keys.
    const std::string id = MD5String("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    // With Owner empty, the user password also becomes the owner password, so it opens the file
    // with owner rights; OnlyAUserPasswordServesAsBoth checks this.
    prot.PrepareKeys(f.Owner.empty() ? f.User : f.Owner, f.User, id);

    PdfFileSink file(path.string());
    PdfOutput out(file);
    PdfXRef xref;
    out.WriteLn("%PDF-1.5");
    // Number 1 is taken first so that the page and the catalog can refer to "1 0 R" before the
    // page tree is written; its offset is patched later with SetOffset.
    xref.UpdateXRef(out.Position()); // 1: page tree, written last

    const std::string content =
        "BT /F0 12 Tf 72 720 Td (" + EscapeSpecialChar(f.Text) + ") Tj ET\r\n";
    int n = xref.UpdateXRef(out.Position());
    out.WriteLn(ObjNumber(n));
    // /Length is the plain length; this holds because CryptStream writes exactly as many bytes as
    // it reads.
    out.WriteLn("<< /Length " + IntToStr(static_cast<std::int64_t>(content.size())) + " >>");
    out.WriteLn("stream");
    // The stream is encrypted under the key of its own number n, which readers derive again from
    // the object header.
    CryptStream(content, out, prot.FileKey, n);
    out.WriteLn("endstream");
    out.WriteLn("endobj");

    int font = xref.UpdateXRef(out.Position());
    out.WriteLn(ObjNumber(font));
    out.WriteLn("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    out.WriteLn("endobj");

    int page = xref.UpdateXRef(out.Position());
    out.WriteLn(ObjNumber(page));
    out.WriteLn("<< /Type /Page /Parent 1 0 R /MediaBox [0 0 595.50 842.25 ]");
    out.WriteLn("/Resources << /Font << /F0 " + ObjNumberRef(font) + " >> >>");
    out.WriteLn("/Contents " + ObjNumberRef(n) + " >>");
    out.WriteLn("endobj");

    int info = xref.UpdateXRef(out.Position());
    out.WriteLn(ObjNumber(info));
    out.WriteLn("<<");
    // Every string in this dictionary is encrypted under the information object's number, not the
    // number of the object that holds the text.
    out.WriteLn("/Title " + PrepareString(f.Title, prot.FileKey, info, true));
    out.WriteLn("/Author " + PrepareString(u"ReportPack", prot.FileKey, info, true));
    out.WriteLn("/Keywords " + PrepareString(u"", prot.FileKey, info, true));
    out.WriteLn("/CreationDate " + PrepareString(u"D:20180627154530", prot.FileKey, info, true));
    out.WriteLn(">>");
    out.WriteLn("endobj");

    int catalog = xref.UpdateXRef(out.Position());
    out.WriteLn(ObjNumber(catalog));
    out.WriteLn("<< /Type /Catalog /Pages 1 0 R >>");
    out.WriteLn("endobj");

    // The page tree goes last, at whatever offset the output has reached, and its cross-reference
    // entry is patched to point there.
    xref.SetOffset(1, out.Position());
    out.WriteLn("1 0 obj");
    out.WriteLn("<< /Type /Pages /Kids [" + ObjNumberRef(page) + " ] /Count 1 >>");
    out.WriteLn("endobj");

    // The position is taken before the table is written, so startxref points at the table's first
    // byte.
    const auto startXref = out.Position();
    xref.Write(out);
    out.WriteLn("trailer");
    out.WriteLn("<<");
    // /Size counts object 0 as well, so it is one more than the number of objects recorded.
    out.WriteLn("/Size " + IntToStr(xref.Count() + 1));
    out.WriteLn("/Root " + ObjNumberRef(catalog));
    out.WriteLn("/Info " + ObjNumberRef(info));
    // Both halves of /ID are the identifier given to PrepareKeys; readers derive the file key from
    // the first element, so it must match.
    out.WriteLn("/ID [<" + id + "><" + id + ">]");
    // The encryption dictionary is written inline in the trailer, not as a numbered object.
    prot.WriteEncryptionDictionary(out);
    out.WriteLn(">>");
    out.WriteLn("startxref");
    out.WriteLn(IntToStr(startXref));
    out.WriteLn("%%EOF");
    // Finish completes the file before any reader opens it.
    file.Finish();
}

std::string PdfInfo(const std::filesystem::path& path, const std::string& option,
                    const std::string& password) {
    std::vector<std::string> args;
    // pdfinfo takes an option and its value as two arguments; an empty option runs it with no
    // password.
    if (!option.empty()) args = {option, password};
    args.push_back(path.string());
    return test::RunPdfTool("pdfinfo", args).Stdout;
}

TEST(ProtectedFile, UserAndOwnerPasswordsOpenItAndAWrongOneDoesNot) {
    test::TempDir dir;
    const auto path = dir.Path() / "protected.pdf";
    // {ePrint, eCopy} gives P = -64 + 4 + 16 = -44, which is checked below.
    WriteProtectedFile(path, {"OWNER", "USER", {ePrint, eCopy}});

    std::string details;
    const std::string user = "USER", owner = "OWNER", wrong = "WRONG";
    EXPECT_TRUE(test::QpdfCheck(path, &details, &user)) << details;
    EXPECT_TRUE(test::QpdfCheck(path, &details, &owner)) << details;
    // A wrong password must fail; details keeps qpdf's output so that the next line can look for
    // its message.
    EXPECT_FALSE(test::QpdfCheck(path, &details, &wrong)) << details;
    EXPECT_NE(details.find("invalid password"), std::string::npos) << details;
    // With a user password set, opening with no password must fail too.
    EXPECT_FALSE(test::QpdfCheck(path, &details)) << "opened without a password";

    auto enc = test::RunPdfTool("qpdf", {"--show-encryption", "--password=USER", path.string()});
    EXPECT_NE(enc.Stdout.find("R = 3"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("P = -44"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("User password = USER"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("print high resolution: allowed"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("extract for any purpose: allowed"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("modify other: not allowed"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("modify annotations: not allowed"), std::string::npos) << enc.Stdout;

    auto ownerEnc =
        test::RunPdfTool("qpdf", {"--show-encryption", "--password=OWNER", path.string()});
    EXPECT_NE(ownerEnc.Stdout.find("Supplied password is owner password"), std::string::npos)
        << ownerEnc.Stdout;

    // Strings and the content stream decrypt to what was written.
    const std::string info = PdfInfo(path, "-upw", "USER");
    EXPECT_NE(info.find("Title:           Consent"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          ReportPack"), std::string::npos) << info;
    EXPECT_NE(info.find("Encrypted:       yes"), std::string::npos) << info;
    auto text = test::RunPdfTool("pdftotext", {"-upw", "USER", path.string(), "-"});
    EXPECT_NE(text.Stdout.find("Hello (protected) world"), std::string::npos) << text.Stdout;
}

TEST(ProtectedFile, KeyLengthIs128Bits) {
    test::TempDir dir;
    const auto path = dir.Path() / "protected.pdf";
    // Owner "o" and user "u" with every permission; only the key and method fields are checked.
    WriteProtectedFile(path, {"o", "u"});
    const auto json =
        test::RunPdfTool("qpdf", {"--json", "--json-key=encrypt", "--password=u", path.string()});
    EXPECT_NE(json.Stdout.find("\"bits\": 128"), std::string::npos) << json.Stdout;
    EXPECT_NE(json.Stdout.find("\"R\": 3"), std::string::npos) << json.Stdout;
    EXPECT_NE(json.Stdout.find("\"V\": 2"), std::string::npos) << json.Stdout;
    EXPECT_NE(json.Stdout.find("\"streammethod\": \"RC4\""), std::string::npos) << json.Stdout;
    EXPECT_NE(json.Stdout.find("\"stringmethod\": \"RC4\""), std::string::npos) << json.Stdout;
}

TEST(ProtectedFile, OnlyAnOwnerPasswordOpensWithoutAPassword) {
    test::TempDir dir;
    const auto path = dir.Path() / "owner-only.pdf";
    // An empty user password lets readers open the file with no password, while only "OWNER" gives
    // owner rights.
    WriteProtectedFile(path, {"OWNER", "", {ePrint}});
    std::string details;
    EXPECT_TRUE(test::QpdfCheck(path, &details)) << details;
    const std::string owner = "OWNER";
    EXPECT_TRUE(test::QpdfCheck(path, &details, &owner)) << details;
    auto enc = test::RunPdfTool("qpdf", {"--show-encryption", path.string()});
    // Only ePrint is granted: -64 + 4 = -60.
    EXPECT_NE(enc.Stdout.find("P = -60"), std::string::npos) << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("extract for any purpose: not allowed"), std::string::npos)
        << enc.Stdout;
    const std::string info = PdfInfo(path, "", "");
    EXPECT_NE(info.find("Title:           Consent"), std::string::npos) << info;
}

TEST(ProtectedFile, OnlyAUserPasswordServesAsBoth) {
    test::TempDir dir;
    const auto path = dir.Path() / "user-only.pdf";
    // No permissions gives P = -64; the empty owner is replaced by "secret", which qpdf then
    // reports as the owner password.
    WriteProtectedFile(path, {"", "secret", {}});
    auto enc = test::RunPdfTool("qpdf", {"--show-encryption", "--password=secret", path.string()});
    EXPECT_NE(enc.Stdout.find("Supplied password is owner password"), std::string::npos)
        << enc.Stdout;
    EXPECT_NE(enc.Stdout.find("P = -64"), std::string::npos) << enc.Stdout;
}

TEST(ProtectedFile, TitleWhoseCiphertextNeedsEscapesReadsBackUnchanged) {
    // Find a title whose encrypted form holds all five bytes that are escaped, under the
    // information dictionary's number (object 5) and this file's fixed identifier.
    PdfProtection prot;
    // The same identifier and passwords as WriteProtectedFile, so this file key is the one the
    // written file uses.
    prot.PrepareKeys("OWNER", "USER", MD5String("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    std::u16string title;
    for (int k = 0; k < 200 && title.empty(); ++k) {
        // The candidate changes with k % 26: a run of 'a' of that length and 300 copies of the
        // letter it picks, so each different candidate gives another ciphertext.
        std::u16string candidate = u"Consent " + std::u16string(k % 26, u'a') +
                                   std::u16string(300, static_cast<char16_t>(u'A' + k % 26));
        // Key 5 is the information dictionary's number in WriteProtectedFile.
        const std::string cipher = Rc4(ObjectKey(prot.FileKey, 5), StrToUTF16(candidate));
        bool all = true;
        for (char c : std::string("()\\\r\n"))
            all = all && cipher.find(c) != std::string::npos;
        if (all) title = candidate;
    }
    ASSERT_FALSE(title.empty());

    test::TempDir dir;
    const auto path = dir.Path() / "escaped.pdf";
    ProtectedFile f{"OWNER", "USER"};
    f.Title = title;
    WriteProtectedFile(path, f);
    const std::string bytes = test::ReadFile(path);
    // The title was searched under object 5's key; if the object order in WriteProtectedFile
    // changes, this check fails first.
    EXPECT_NE(bytes.find("\r\n5 0 obj\r\n"), std::string::npos) << "information object moved";
    std::string details;
    const std::string user = "USER";
    EXPECT_TRUE(test::QpdfCheck(path, &details, &user)) << details;
    const std::string info = PdfInfo(path, "-upw", "USER");
    // The title holds only ASCII letters and spaces, so copying each UTF-16 unit to a char gives
    // the UTF-8 that pdfinfo prints.
    std::string expected(title.begin(), title.end());
    EXPECT_NE(info.find("Title:           " + expected + "\n"), std::string::npos) << info;
}

} // namespace
} // namespace cf
