// RC4 against published vectors: RFC 6229 keystream samples and the classic plaintext samples.
#include "pdf/TfrxRC4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cf {
namespace {

// Reads two hex digits at a time; an odd last digit is ignored.
std::string HexToBytes(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Lower-case digits, matching the expected strings in the cases.
std::string BytesToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// One sample: a hex key and the keystream expected at a byte offset.
struct KeystreamCase {
    const char* Key;
    std::size_t Offset;
    const char* Keystream; // 16 bytes at Offset
};

class Rfc6229Test : public ::testing::TestWithParam<KeystreamCase> {};

// The keystream is RC4 applied to zero bytes; it is produced in blocks of odd sizes to check
// that the state carries over between Crypt calls.
TEST_P(Rfc6229Test, KeystreamAtOffset) {
    const auto& c = GetParam();
    const std::string key = HexToBytes(c.Key);
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    // Encrypting zero bytes yields the keystream itself; only the 16 bytes at Offset are compared,
    // but all the bytes before them must be produced first.
    std::string stream(c.Offset + 16, '\0');
    std::size_t at = 0;
    // Pieces follow piece * 3 % 37 + 1, giving 1, 4, 13, 3, 10, 31, 20 and so on, all between 1
    // and 37, and Crypt works in place with the same source and destination.
    for (std::size_t piece = 1; at < stream.size(); piece = piece * 3 % 37 + 1) {
        // The last piece is clipped to the bytes that remain.
        std::size_t n = std::min(piece, stream.size() - at);
        rc4.Crypt(stream.data() + at, stream.data() + at, n);
        at += n;
    }
    EXPECT_EQ(BytesToHex(stream.substr(c.Offset, 16)), c.Keystream);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, Rfc6229Test,
    ::testing::Values(
        KeystreamCase{"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        KeystreamCase{"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        KeystreamCase{"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        KeystreamCase{"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        KeystreamCase{"833222772a", 0, "80ad97bdc973df8a2e879e92a497efda"},
        KeystreamCase{"833222772a", 16, "20f060c2f2e5126501d3d4fea10d5fc0"},
        KeystreamCase{"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        KeystreamCase{"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
        KeystreamCase{"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
        KeystreamCase{"0102030405060708090a0b0c0d0e0f10", 4096,
                      "a36a4c301ae8ac13610ccbc12256cacc"}));

struct PlainCase {
    const char* Key;
    const char* Plaintext;
    const char* Ciphertext;
};

class Rc4PlaintextTest : public ::testing::TestWithParam<PlainCase> {};

// Restarting with the same key reproduces the keystream, so applying Crypt to the ciphertext must
// return the plaintext.
TEST_P(Rc4PlaintextTest, EncryptsAndDecrypts) {
    const auto& c = GetParam();
    const std::string key = c.Key;
    const std::string plain = c.Plaintext;
    std::string cipher(plain.size(), '\0');
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    rc4.Crypt(plain.data(), cipher.data(), plain.size());
    EXPECT_EQ(BytesToHex(cipher), c.Ciphertext);
    std::string back(plain.size(), '\0');
    rc4.Start(key.data(), key.size());
    rc4.Crypt(cipher.data(), back.data(), cipher.size());
    EXPECT_EQ(back, plain);
}

INSTANTIATE_TEST_SUITE_P(Samples, Rc4PlaintextTest,
                         ::testing::Values(PlainCase{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                                           PlainCase{"Wiki", "pedia", "1021bf0420"},
                                           PlainCase{"Secret", "Attack at dawn",
                                                     "45a01f645fc35b383552544b9bf5"}));

// Start must reset the state fully: the second 16 bytes must equal the offset-0 sample, not the
// one at offset 16 that a continued stream would give.
TEST(Rc4, RestartResetsTheState) {
    const std::string key = HexToBytes("0102030405");
    TfrxRC4 rc4;
    rc4.Start(key.data(), key.size());
    std::string first(16, '\0');
    rc4.Crypt(first.data(), first.data(), first.size());
    rc4.Start(key.data(), key.size());
    std::string second(16, '\0');
    rc4.Crypt(second.data(), second.data(), second.size());
    EXPECT_EQ(BytesToHex(second), "b2396305f03dc027ccc3524a0a1118a8");
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace cf
