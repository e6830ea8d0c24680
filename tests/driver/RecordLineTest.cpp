// Reading the record line and the field rules, as tables of cases.
#include "driver/RecordLine.h"
#include "platform/TextModeFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cf {
namespace {

class RecordFile : public ::testing::Test {
protected:
    // The environment variable is overwritten for each test, so every test's "C:\\FIR\\N" maps
    // into its own fresh temporary directory rather than a path left by an earlier test.
    void SetUp() override { setenv("CONSENTFORM_DRIVE_C", m_drive.Path().c_str(), 1); }
    void TearDown() override { unsetenv("CONSENTFORM_DRIVE_C"); }

    // Writes the bytes as the record file and reads its record line back through the text-mode
    // file, as the driver does; if the open fails, the failure is recorded and an empty string is
    // returned, so the case still reports a mismatch instead of crashing.
    std::string ReadLineOf(const std::string& bytes) {
        test::WriteFile(m_drive.Path() / "FIR" / "N", bytes);
        auto file = TextModeFile::Open("C:\\FIR\\N");
        EXPECT_TRUE(file);
        return file ? ReadRecordLine(*file) : std::string();
    }

    test::TempDir m_drive;
};

struct LineCase {
    const char* Name;
    std::string Bytes;
    std::string Line;
};

class ReadLine : public RecordFile, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLine, GivesTheTrimmedFirstLine) {
    EXPECT_EQ(ReadLineOf(GetParam().Bytes), GetParam().Line);
}

// Only the first line counts: a file that starts with a line break reads as "". Spaces, tabs and
// other control bytes are trimmed at both ends only, so "a ; b" keeps its inner spaces. A NUL
// becomes a space, a lone CR inside the line is removed, and Ctrl-Z ends the data, so ";Beta" is
// never seen. Bytes above 0x7F pass through undecoded.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    ::testing::Values(
        LineCase{"crlf", "Alpha;Beta Gamma;01.02.2018\r\nsecond line\r\n", "Alpha;Beta Gamma;01.02.2018"},
        LineCase{"empty_file", "", ""},
        LineCase{"starts_with_break", "\r\nAlpha;Beta\r\n", ""},
        LineCase{"trimmed_spaces_tabs", " \t a ; b \t \r\n", "a ; b"},
        LineCase{"nul_becomes_space", std::string("ab\0cd", 5), "ab cd"},
        LineCase{"lone_cr_dropped", "Al\rpha;B", "Alpha;B"},
        LineCase{"ctrl_z_ends_data", "Alpha\x1A;Beta\r\n", "Alpha"},
        LineCase{"control_bytes_trimmed", "\x01\x02x\x03", "x"},
        LineCase{"high_bytes_kept", "\xC8\x98tefan\xFF", "\xC8\x98tefan\xFF"},
        LineCase{"no_line_break", "a;b;c", "a;b;c"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The read keeps kRecordBufferSize - 1 bytes and ends on 'y' at index 10238, so 10239 bytes fit.
// The 'z' at index 10239 and the rest of the 20000, including the following "\r\nnext", are not
// returned.
TEST_F(RecordFile, LongLineIsCutAfterTheBytesThatFit) {
    std::string line(20000, 'x');
    line[10238] = 'y'; // the last byte that fits
    line[10239] = 'z'; // the first byte cut
    std::string read = ReadLineOf(line + "\r\nnext");
    ASSERT_EQ(read.size(), kRecordBufferSize - 1);
    EXPECT_EQ(read.back(), 'y');
}

// 10239 pairs of "a\r" make 20478 bytes. The CRs are removed before the limit is counted, so all
// 10239 'a's fit and the final "b" is the first byte cut.
TEST_F(RecordFile, CrBytesDoNotCountTowardsTheLimit) {
    std::string line;
    for (int i = 0; i < 10239; ++i) line += "a\r";
    line += "b";
    std::string read = ReadLineOf(line);
    EXPECT_EQ(read, std::string(10239, 'a'));
}

// A path that does not exist and a path that names a directory both fail to open; the directory is
// created at the very path of the record file.
TEST(TextModeFileTest, MissingFileOrDirectoryDoesNotOpen) {
    test::TempDir drive;
    setenv("CONSENTFORM_DRIVE_C", drive.Path().c_str(), 1);
    EXPECT_FALSE(TextModeFile::Open("C:\\FIR\\N"));
    std::filesystem::create_directories(drive.Path() / "FIR" / "N");
    EXPECT_FALSE(TextModeFile::Open("C:\\FIR\\N"));
    unsetenv("CONSENTFORM_DRIVE_C");
}

// Count is what CountFields must give, and Fields holds the expected field for each 1-based
// position up to Count.
struct FieldCase {
    std::string Line;
    int Count;
    std::vector<std::string> Fields;
};

class Fields : public ::testing::TestWithParam<FieldCase> {};

// Positions are 1-based. Asking for any position past the last field, whether just past it or five
// past it, gives an empty string.
TEST_P(Fields, SplitAtEverySemicolon) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(CountFields(c.Line, ';'), c.Count);
    for (int k = 1; k <= c.Count; ++k) EXPECT_EQ(FieldAt(c.Line, ';', k), c.Fields[k - 1]) << k;
    EXPECT_EQ(FieldAt(c.Line, ';', c.Count + 1), "");
    EXPECT_EQ(FieldAt(c.Line, ';', c.Count + 5), "");
}

// A line with no separator, even an empty one, is one field. Each semicolon adds a field, so
// "a;b;" has an empty third field and ";;;" has four empty fields. Spaces around a field are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fields,
    ::testing::Values(FieldCase{"Alpha;Beta Gamma;01.02.2018", 3, {"Alpha", "Beta Gamma", "01.02.2018"}},
                      FieldCase{"", 1, {""}}, FieldCase{"one field", 1, {"one field"}},
                      FieldCase{"a;;c", 3, {"a", "", "c"}}, FieldCase{"a;b;", 3, {"a", "b", ""}},
                      FieldCase{";b", 2, {"", "b"}}, FieldCase{";;;", 4, {"", "", "", ""}},
                      FieldCase{"a ; b", 2, {"a ", " b"}}));

struct QuoteCase {
    std::string Field;
    std::string Quoted;
};

class Quote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(Quote, MakesAWellFormedLiteral) { EXPECT_EQ(QuoteField(GetParam().Field), GetParam().Quoted); }

// The result is always wrapped in double quotes. A backslash is doubled, a double quote becomes
// two apostrophes, and tabs and other control bytes become spaces. An empty field becomes a single
// space, while "0", apostrophes and UTF-8 bytes stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quote,
    ::testing::Values(QuoteCase{"A\\B", "\"A\\\\B\""}, QuoteCase{"two \"words\"", "\"two ''words''\""},
                      QuoteCase{"", "\" \""}, QuoteCase{"0", "\"0\""},
                      QuoteCase{"a\tb", "\"a b\""}, QuoteCase{"\x01\\", "\" \\\\\""},
                      QuoteCase{"\\\"", "\"\\\\''\""},
                      QuoteCase{"\xC8\x98tefan", "\"\xC8\x98tefan\""},
                      QuoteCase{"it's", "\"it's\""}));

// Only the empty string is replaced by one space; a space or "0" comes back unchanged.
TEST(BlankIfEmptyTest, OnlyAnEmptyTextChanges) {
    EXPECT_EQ(BlankIfEmpty(""), " ");
    EXPECT_EQ(BlankIfEmpty(" "), " ");
    EXPECT_EQ(BlankIfEmpty("0"), "0");
}

} // namespace
} // namespace cf
