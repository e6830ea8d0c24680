// The walk over the style runs of a line: where runs end for the width measuring and for the
// drawing, and how the walk leaves the records for the next one.
#include "report/detail/StyleRuns.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// One record per character: a letter for the look ('r' regular, 'b' bold, 'R' regular in red,
// 's' regular at a smaller size), preceded by '+' when the record is marked the same as the
// one before.
TfrxHTMLTags Records(const std::string& spec) {
    TfrxHTMLTags tags;
    bool same = false;
    for (char c : spec) {
        if (c == '+') {
            same = true;
            continue;
        }
        TfrxHTMLTag tag;
        tag.PointSize = c == 's' ? 8 : 12;
        tag.FontStyle = c == 'b' ? TFontStyles(fsBold) : TFontStyles(0);
        tag.TextColor = c == 'R' ? clRed : clBlack;
        tag.SameAsPrevious = same;
        tags.Add(tag);
        same = false;
    }
    return tags;
}

// The runs as "start-end" pairs.
template <class Continues>
std::string Walk(TfrxHTMLTags& tags, int n, bool consume, Continues continues) {
    std::string out;
    detail::ForEachStyleRun(
        tags, n, consume, continues, [&out](const TfrxHTMLTag&, int start, int end) {
            out += (out.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(end);
        });
    return out;
}

std::string Marks(const TfrxHTMLTags& tags) {
    std::string out;
    for (int i = 0; i < tags.Count(); ++i)
        out += tags[i].SameAsPrevious ? '=' : '*';
    return out;
}

struct RunCase {
    const char* Name;
    const char* Records;
    int Characters;
    const char* StyleRuns; // split where the style differs (measuring)
    const char* LookRuns;  // split where style, colour, size or lowering differ (drawing)
    const char* Consumed;  // the marks after a consuming walk by look
    const char* Again;     // the runs of a second walk by look, on the consumed records
};

class StyleRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(StyleRunsTest, RunsAndWhatTheWalkLeaves) {
    const RunCase& c = GetParam();
    TfrxHTMLTags tags = Records(c.Records);
    const std::string before = Marks(tags);
    EXPECT_EQ(Walk(tags, c.Characters, false, detail::SameStyle), c.StyleRuns);
    EXPECT_EQ(Marks(tags), before) << "a walk without consume changes nothing";
    EXPECT_EQ(Walk(tags, c.Characters, true, detail::SameLook), c.LookRuns);
    EXPECT_EQ(Marks(tags), c.Consumed);
    // A second walk splits only where the look differs.
    EXPECT_EQ(Walk(tags, c.Characters, true, detail::SameLook), c.Again);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StyleRunsTest,
    ::testing::Values(
        RunCase{"OneRun", "r+r+r", 3, "0-3", "0-3", "*==", "0-3"},
        RunCase{"StyleChange", "r+r+b+b", 4, "0-2 2-4", "0-2 2-4", "*===", "0-2 2-4"},
        RunCase{"ColourOnlySplitsTheDrawing", "r+R+R", 3, "0-3", "0-1 1-3", "*==", "0-1 1-3"},
        RunCase{"SizeOnlySplitsTheDrawing", "r+s+r", 3, "0-3", "0-1 1-2 2-3", "*==", "0-1 1-2 2-3"},
        RunCase{"UnmarkedRecordStartsARunOnce", "r+rr", 3, "0-2 2-3", "0-2 2-3", "*==", "0-3"},
        RunCase{"RecordAfterTheLastCharacterIsLeftAlone", "r+rb", 2, "0-2", "0-2", "*=*", "0-2"},
        RunCase{"CharactersPastTheLastRecordTakeIt", "r+b", 4, "0-1 1-4", "0-1 1-4",
                "*=", "0-1 1-4"},
        RunCase{"NoCharacters", "r+r", 0, "", "", "*=", ""}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.Name; });

} // namespace
} // namespace cf
