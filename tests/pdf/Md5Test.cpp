// MD5 against the RFC 1321 test suite, in one call and fed in pieces.
#include "pdf/TfrxMD5.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// Each case pairs a message with its expected digest as 32 lowercase hex digits, compared against
// the string form directly and against the buffer and incremental forms through Hex.
struct Md5Case {
    std::string Message;
    const char* Digest;
};

class Md5SuiteTest : public ::testing::TestWithParam<Md5Case> {};

// For each digest element, the high four bits pick the first digit and the low four the second:
// 0x4E gives "4e", so the text is twice as long as the digest and always lowercase.
std::string Hex(const TfrxMD5Digest& d) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : d) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

TEST_P(Md5SuiteTest, OneCallForms) {
    const auto& c = GetParam();
    EXPECT_EQ(MD5String(c.Message), c.Digest);
    EXPECT_EQ(Hex(MD5Buf(c.Message.data(), c.Message.size())), c.Digest);
}

TEST_P(Md5SuiteTest, FedInPiecesOfEverySize) {
    const auto& c = GetParam();
    // Piece sizes run 1, 8, 15, … 57, 64, ten sizes in all. The 80-byte message at 64 is fed as 64
    // then 16 bytes, and the empty message never reaches Update, so Finalize alone must give its
    // digest.
    for (std::size_t piece = 1; piece <= 65; piece += 7) {
        TfrxMD5 md5;
        for (std::size_t at = 0; at < c.Message.size(); at += piece)
            md5.Update(c.Message.data() + at, std::min(piece, c.Message.size() - at));
        md5.Finalize();
        EXPECT_EQ(Hex(md5.Digest()), c.Digest) << "piece size " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5SuiteTest,
    ::testing::Values(
        Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
        Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
        Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
        Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                "d174ab98d277d9f5a5611c2c9f419d9f"},
        Md5Case{"1234567890123456789012345678901234567890123456789012345678901234567890123456"
                "7890",
                "57edf4a22be3c955ac49da2e2107b67a"}));

// A million bytes from 1000 updates of 1000 each; then Init must clear what Finalize left so the
// second digest is of "abc" alone.
TEST(Md5, LongInputAndReuseAfterInit) {
    TfrxMD5 md5;
    const std::string block(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        md5.Update(block);
    md5.Finalize();
    EXPECT_EQ(Hex(md5.Digest()), "7707d6ae4e027c70eea2a935c2296f21");
    md5.Init();
    md5.Update("abc");
    md5.Finalize();
    EXPECT_EQ(Hex(md5.Digest()), "900150983cd24fb0d6963f7d28e17f72");
}

// 55 bytes leave room for the padding byte and the 8-byte length in one 64-byte block; 56 push
// them into a second block; 64 fill a block exactly.
TEST(Md5, BinaryInputWithZeroBytes) {
    // Padding boundaries: 55, 56 and 64 bytes, and zero bytes inside the data.
    EXPECT_EQ(MD5String(std::string(55, '\0')), "c9ea3314b91c9fd4e38f9432064fd1f2");
    EXPECT_EQ(MD5String(std::string(56, '\0')), "e3c4dd21a9171fd39d208efa09bf7883");
    EXPECT_EQ(MD5String(std::string(64, '\0')), "3b5d3c7d207e37dceeedd301e35e2e58");
}

} // namespace
} // namespace cf
