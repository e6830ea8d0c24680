// AES-256 protection (revision 6): the password hash and key entries checked against files that
// qpdf encrypts itself, the AES stage, and the entries of a document of our own.
#include "pdf/PdfProtection.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "pdf/PdfAesStage.h"
#include "pdf/crypto/PdfCrypto.h"
#include "pdf/PdfMemorySink.h"
#include "pdf/PdfOutput.h"
#include "pdf/PdfTestTools.h"
#include "platform/Exception.h"

namespace cf {
namespace {

// Reads the hex digits two at a time, so "4a0f" gives the two bytes 0x4A and 0x0F; because of the
// i + 1 test, a trailing odd digit is dropped.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// AES-256-CBC decryption as a reader does it; padded removes PKCS#5 padding.
std::string AesDecrypt(std::string_view key, std::string_view iv, std::string_view bytes,
                       bool padded) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
    const EVP_CIPHER* cipher = iv.empty() ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    EXPECT_EQ(EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, k, v), 1);
    EVP_CIPHER_CTX_set_padding(ctx.get(), padded ? 1 : 0);
    // Leaves one spare block of room, because DecryptFinal may write up to a block past what
    // DecryptUpdate wrote; the resize below trims the string to the real length.
    std::string out(bytes.size() + 16, '\0');
    int n = 0, tail = 0;
    EXPECT_EQ(EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size())),
              1);
    EXPECT_EQ(
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &tail), 1);
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// The bytes of a binary string value ("/U": "b:...") in qpdf's JSON output.
std::string JsonBytes(const std::string& json, const std::string& key) {
    // The marker ends with the closing quote of the key, so looking up "/U" cannot match "/UE". A
    // missing key returns an empty string, which the size assertions in the test then report.
    const std::string marker = "\"" + key + "\": \"b:";
    const auto at = json.find(marker);
    if (at == std::string::npos) return {};
    const auto start = at + marker.size();
    return FromHex(json.substr(start, json.find('"', start) - start));
}

struct PasswordCase {
    const char* Name;
    std::string User;
    std::string Owner;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.Name;
}

class QpdfRevision6Test : public ::testing::TestWithParam<PasswordCase> {};

// qpdf encrypts an empty document with AES-256; the hash must reproduce its /U and /O
// validation hashes, and the intermediate keys must wrap qpdf's file key into its /UE and /OE.
TEST_P(QpdfRevision6Test, HashAndKeyEntriesAgreeWithQpdf) {
    // Each case runs qpdf as an external program three times: once to make an empty file, once to
    // encrypt it and once to read back its entries and key.
    const PasswordCase& c = GetParam();
    test::TempDir dir;
    const auto plain = dir.Path() / "plain.pdf";
    const auto encrypted = dir.Path() / "aes.pdf";
    ASSERT_EQ(test::RunPdfTool("qpdf", {"--empty", plain.string()}).ExitCode, 0);
    auto made = test::RunPdfTool(
        "qpdf", {"--encrypt", c.User, c.Owner, "256", "--", plain.string(), encrypted.string()});
    ASSERT_EQ(made.ExitCode, 0) << made.Stderr;

    const std::string json = test::RunPdfTool("qpdf", {"--json", "--json-key=qpdf",
                                                       "--password=" + c.Owner, encrypted.string()})
                                 .Stdout;
    const std::string u = JsonBytes(json, "/U"), o = JsonBytes(json, "/O");
    const std::string ue = JsonBytes(json, "/UE"), oe = JsonBytes(json, "/OE");
    // Revision 6 /U and /O are 48 bytes: a 32-byte hash, then an 8-byte validation salt at 32,
    // then an 8-byte key salt at 40. /UE and /OE are the 32-byte file key wrapped in two AES
    // blocks.
    ASSERT_EQ(u.size(), 48u) << json;
    ASSERT_EQ(o.size(), 48u) << json;
    ASSERT_EQ(ue.size(), 32u) << json;
    ASSERT_EQ(oe.size(), 32u) << json;
    auto shown = test::RunPdfTool("qpdf", {"--show-encryption", "--show-encryption-key",
                                           "--password=" + c.Owner, encrypted.string()});
    const auto keyAt = shown.Stdout.find("Encryption key = ");
    ASSERT_NE(keyAt, std::string::npos) << shown.Stdout;
    // 17 is the length of "Encryption key = ", and 64 hex digits are the 32-byte file key.
    const std::string fileKey = FromHex(shown.Stdout.substr(keyAt + 17, 64));
    ASSERT_EQ(fileKey.size(), 32u);

    // The passwords go through the same 127-byte cut that the writer applies, so the Longest case
    // hashes exactly the bytes that qpdf hashed.
    const std::string user = Aes256Password(c.User), owner = Aes256Password(c.Owner);
    const std::string zeroIv(16, '\0');
    EXPECT_EQ(HardenedHash(user, u.substr(32, 8), {}), u.substr(0, 32));
    // The owner hash takes the whole 48-byte /U as its third input, so /O depends on the user
    // entry; the user hash passes an empty one.
    EXPECT_EQ(HardenedHash(owner, o.substr(32, 8), u), o.substr(0, 32));
    // The hash over the key salt, used as the AES key with a zero IV and no padding, must turn
    // qpdf's file key into its /UE byte for byte.
    EXPECT_EQ(AesCbcNoPadding(HardenedHash(user, u.substr(40, 8), {}), zeroIv, fileKey), ue);
    EXPECT_EQ(AesCbcNoPadding(HardenedHash(owner, o.substr(40, 8), u), zeroIv, fileKey), oe);
    // A wrong password does not validate.
    EXPECT_NE(HardenedHash(user + "x", u.substr(32, 8), {}), u.substr(0, 32));
}

// The generator turns each case's Name into the test name, so names must stay valid gtest
// identifiers and unique.
INSTANTIATE_TEST_SUITE_P(Passwords, QpdfRevision6Test,
                         ::testing::Values(PasswordCase{"Ascii", "USER", "OWNER"},
                                           PasswordCase{"EmptyUser", "", "owner"},
                                           PasswordCase{"Utf8", "parol\xC4\x83 \xC8\x99i",
                                                        "\xC8\x9B"
                                                        "ara"},
                                           // The longest password that counts whole.
                                           PasswordCase{"Longest", std::string(127, 'u'),
                                                        std::string(127, 'o')}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Aes256Password, CutsAt127BytesAsTheReadersDo) {
    // 130 bytes are cut to 127.
    EXPECT_EQ(Aes256Password(std::string(130, 'a')), std::string(127, 'a'));
    // 63 two-byte characters and one more: the last one straddles byte 127 and is cut inside,
    // as qpdf, mutool and pdf.js cut the typed password.
    std::string twoByte;
    // 64 two-byte characters make 128 bytes; keeping 127 leaves the last character's lead byte
    // alone at the end.
    for (int i = 0; i < 64; ++i)
        twoByte += "\xC8\x99";
    EXPECT_EQ(Aes256Password(twoByte), twoByte.substr(0, 127));
    EXPECT_EQ(Aes256Password("abc"), "abc");
}

TEST(Rc4Password, IsHashedInPdfDocEncodingAndRefusesLettersItLacks) {
    struct Case {
        std::string In, Out;
    };
    // Each UTF-8 input is converted to one byte per character, so the two-byte "â" becomes the
    // single byte 0xE2. The three-character case gives three bytes, and an empty password stays
    // empty.
    for (const Case& c : {Case{"USER", "USER"}, Case{"p\xC3\xA2ss", "p\xE2ss"},
                          Case{"\xE2\x82\xAC\xC5\x81\xE2\x80\xA2", "\xA0\x95\x80"}, // € Ł •
                          Case{"", ""}})
        EXPECT_EQ(Rc4Password(c.In), c.Out) << c.In;
    EXPECT_TRUE(Rc4PasswordProblem("p\xC3\xA2ss").empty());
    // Rc4PasswordProblem returns an empty string when the password can be converted. Otherwise its
    // message quotes the character with its code point and mentions AES-256, and Rc4Password
    // throws on the same input.
    const std::string problem = Rc4PasswordProblem("u\xC8\x99\xC4\x83"); // ușă
    EXPECT_NE(problem.find("\"\xC8\x99\" (U+0219)"), std::string::npos) << problem;
    EXPECT_NE(problem.find("AES-256"), std::string::npos) << problem;
    EXPECT_THROW(Rc4Password("u\xC8\x99\xC4\x83"), Exception);
    // A control character is named by its code only.
    EXPECT_EQ(Rc4PasswordProblem("a\x01").find('\x01'), std::string::npos);
    EXPECT_NE(Rc4PasswordProblem("a\x01").find("U+0001 is not"), std::string::npos);
}

TEST(Aes256Protection, EntriesValidateTheirPasswordsAndWrapOneKey) {
    PdfProtection p;
    // These flags are what the dictionary below writes as /P -44.
    p.SetProtectionFlags({ePrint, eCopy});
    p.PrepareKeysAes256("OWNER", "USER");
    EXPECT_EQ(p.Method(), TfrxPDFEncryption::AES256);
    ASSERT_EQ(p.FileKey.size(), 32u);
    ASSERT_EQ(p.UserEntry.size(), 48u);
    ASSERT_EQ(p.OwnerEntry.size(), 48u);
    ASSERT_EQ(p.UserKeyEntry.size(), 32u);
    ASSERT_EQ(p.OwnerKeyEntry.size(), 32u);
    ASSERT_EQ(p.PermsEntry.size(), 16u);

    const std::string& u = p.UserEntry;
    const std::string& o = p.OwnerEntry;
    EXPECT_EQ(HardenedHash("USER", u.substr(32, 8), {}), u.substr(0, 32));
    EXPECT_EQ(HardenedHash("OWNER", o.substr(32, 8), u), o.substr(0, 32));
    const std::string zeroIv(16, '\0');
    EXPECT_EQ(AesDecrypt(HardenedHash("USER", u.substr(40, 8), {}), zeroIv, p.UserKeyEntry, false),
              p.FileKey);
    EXPECT_EQ(AesDecrypt(HardenedHash("OWNER", o.substr(40, 8), u), zeroIv, p.OwnerKeyEntry, false),
              p.FileKey);
    // /Perms: /P least significant byte first, the upper word set, "T" and "adb".
    const std::string perms = AesDecrypt(p.FileKey, {}, p.PermsEntry, false);
    // -44 as a 32-bit value is 0xFFFFFFD4, so its bytes, least significant first, are D4 FF FF FF,
    // followed by four FF bytes of the upper word. Only the first 12 of the 16 decrypted bytes are
    // checked.
    EXPECT_EQ(perms.substr(0, 12), std::string("\xD4\xFF\xFF\xFF\xFF\xFF\xFF\xFFTadb", 12));

    // Fresh salts and a fresh key every time.
    PdfProtection q;
    q.PrepareKeysAes256("OWNER", "USER");
    // Both objects use the same passwords, so any difference can come only from the random salts
    // and key.
    EXPECT_NE(q.FileKey, p.FileKey);
    EXPECT_NE(q.UserEntry, p.UserEntry);

    PdfMemorySink mem;
    PdfOutput out(mem);
    p.WriteEncryptionDictionary(out);
    const std::string& dict = mem.Bytes();
    // rfind with position 0 can match only at the start, so this is a starts-with check on the
    // dictionary up to the opening of /O.
    EXPECT_EQ(dict.rfind("/Encrypt <<\r\n/Filter /Standard\r\n/V 5\r\n/R 6\r\n/Length 256\r\n"
                         "/CF << /StdCF << /Type /CryptFilter /CFM /AESV3 /AuthEvent /DocOpen "
                         "/Length 32 >> >>\r\n/StmF /StdCF\r\n/StrF /StdCF\r\n/P -44\r\n/O <",
                         0),
              0u)
        << dict;
    // Only the presence of the remaining entries is checked, not their order or their contents.
    for (const char* key : {"\r\n/U <", "\r\n/OE <", "\r\n/UE <", "\r\n/Perms <"})
        EXPECT_NE(dict.find(key), std::string::npos) << key;
}

struct StreamCase {
    std::size_t Length;
    std::size_t Pieces; // written in this many writes
};

class AesStageTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(AesStageTest, IvThenPaddedCipherTextThatDecryptsBack) {
    const std::string key = RandomBytes(32);
    std::string plain(GetParam().Length, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 7 + 3);
    PdfMemorySink mem;
    PdfAesStage stage(mem, key);
    // One is added so that the pieces cover the whole input. For example, 17 bytes in 3 pieces
    // gives writes of 6, 6 and 5. With length 0 the loop does not run and only Finish writes.
    const std::size_t piece = plain.size() / GetParam().Pieces + 1;
    for (std::size_t at = 0; at < plain.size(); at += piece)
        stage.Write(std::string_view(plain).substr(at, piece));
    stage.Finish();
    const std::string& written = mem.Bytes();
    // The output is the 16-byte IV followed by the padded text, and padding always adds 1 to 16
    // bytes: 0 or 15 bytes give 32, while 16 or 17 give 48.
    ASSERT_EQ(written.size(), AesEncryptedSize(plain.size()));
    EXPECT_EQ(EncryptedLength(TfrxPDFEncryption::AES256, static_cast<std::int64_t>(plain.size())),
              static_cast<std::int64_t>(written.size()));
    // Decrypting with padding on checks that the padding is well formed as well as that the bytes
    // come back.
    EXPECT_EQ(AesDecrypt(key, written.substr(0, 16), written.substr(16), true), plain);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AesStageTest,
                         ::testing::Values(StreamCase{0, 1}, StreamCase{1, 1}, StreamCase{15, 1},
                                           StreamCase{16, 1}, StreamCase{17, 3},
                                           StreamCase{100000, 7}));

TEST(Aes256Protection, StringsAreHexOfIvAndCipherTextWithAFreshIvEach) {
    PdfProtection p;
    // An empty owner password is accepted here.
    p.PrepareKeysAes256("", "u");
    const std::string a = p.EncryptString("\xFE\xFF", 9);
    const std::string b = p.EncryptString("\xFE\xFF", 9);
    // The 2 bytes pad to one 16-byte block, and with the 16-byte IV that makes 32 bytes, written
    // as 64 hex digits between the angle brackets.
    ASSERT_EQ(a.size(), 2u + 64u) << a; // IV and one block, two digits a byte
    EXPECT_EQ(a.front(), '<');
    EXPECT_EQ(a.back(), '>');
    // The same input encrypts differently each time because each call draws its own IV.
    EXPECT_NE(a, b);
    const std::string bytes = FromHex(a.substr(1, a.size() - 2));
    EXPECT_EQ(AesDecrypt(p.FileKey, bytes.substr(0, 16), bytes.substr(16), true), "\xFE\xFF");
}

} // namespace
} // namespace cf
