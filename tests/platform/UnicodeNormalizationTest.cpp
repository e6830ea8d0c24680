// Text brought to normalization form C: marks join their letters, everything else is kept.
#include "platform/UnicodeNormalization.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

TEST(UnicodeNormalization, MarksJoinTheirLettersAndNothingElseChanges) {
    using namespace std::string_literals;
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"ALFA IFN;Popescu;01.02.2018", "ALFA IFN;Popescu;01.02.2018"},
        // T + comma below, a + breve, r + caron stay apart in NFD: one letter each in NFC.
        {"T\xCC\xA6" "a\xCC\x86ranu", "\xC8\x9A\xC4\x83ranu"},
        {"\xC8\x9A\xC4\x83ranu", "\xC8\x9A\xC4\x83ranu"},
        // Hangul jamo compose into a syllable; a mark with no precomposed letter stays a mark.
        {"\xE1\x84\x92\xE1\x85\xA1", "\xED\x95\x98"},
        {"q\xCC\x83", "q\xCC\x83"},
        // A NUL inside keeps what follows it, composed as well.
        {"e\xCC\x81\0e\xCC\x81"s, "\xC3\xA9\0\xC3\xA9"s},
        // Not UTF-8: unchanged.
        {"\xCC\xFF", "\xCC\xFF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToNfc(c.In), c.Out) << c.In;
}

} // namespace
} // namespace cf
