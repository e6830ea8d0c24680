// The progress line of a bulk export: its text, when it is drawn, and silence off a terminal.
#include "driver/BulkProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cf {
namespace {

TEST(BulkProgress, LineGivesDoneRateTimeLeftAndFailures) {
    struct Case {
        std::size_t done, total, failed;
        double seconds;
        const char* line;
    };
    const Case cases[] = {
        {0, 500, 0, 0.0, "0/500 forms, 0 failed"},
        {0, 500, 0, 3.0, "0/500 forms, 0 failed"},
        {120, 500, 1, 2.5, "120/500 forms, 48.0/s, 0:08 left, 1 failed"},
        {1, 3, 0, 0.02, "1/3 forms, 50.0/s, 0:00 left, 0 failed"},
        {10, 5000, 2, 20.0, "10/5000 forms, 0.5/s, 2:46:20 left, 2 failed"},
        {7, 100, 0, 1.0, "7/100 forms, 7.0/s, 0:13 left, 0 failed"},
        {500, 500, 500, 9.8, "500/500 forms, 51.0/s, 0:00 left, 500 failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BulkProgress::Line(c.done, c.total, c.failed, c.seconds), c.line);
}

// What a progress of four records draws on a stream, with the clock at the given seconds.
struct Drawn {
    std::string text;
    bool shownWhileRunning;
};
Drawn DrawFour(bool active, const double (&clock)[6], const bool (&failed)[4]) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    Drawn drawn{};
    {
        int tick = 0;
        BulkProgress progress(4, stream, active, [&] { return clock[tick < 5 ? tick++ : 5]; });
        for (bool f : failed)
            progress.Add(f);
        drawn.shownWhileRunning = BulkProgress::Shown();
        progress.Finish();
    }
    std::fclose(stream);
    drawn.text.assign(buffer, size);
    std::free(buffer);
    return drawn;
}

TEST(BulkProgress, RedrawsInPlaceAtMostTenTimesASecondAndAlwaysAtTheEnd) {
    // Clock reads: the start (its line drawn), one per record, the finish. Records 2 and 3 come
    // within 0.1 s of the last line drawn; the last record is drawn, and finishing adds the
    // newline.
    const double clock[6] = {0.0, 1.0, 1.05, 1.08, 2.0, 2.5};
    const Drawn drawn = DrawFour(true, clock, {false, true, false, false});
    EXPECT_TRUE(drawn.shownWhileRunning);
    EXPECT_FALSE(BulkProgress::Shown()) << "finished, the line is no longer on screen";
    EXPECT_EQ(drawn.text, "\r0/4 forms, 0 failed\x1b[K"
                          "\r1/4 forms, 1.0/s, 0:03 left, 0 failed\x1b[K"
                          "\r4/4 forms, 2.0/s, 0:00 left, 1 failed\x1b[K\n");
}

TEST(BulkProgress, DrawsNothingOffATerminal) {
    const double clock[6] = {0, 1, 2, 3, 4, 5};
    const Drawn drawn = DrawFour(false, clock, {true, true, false, false});
    EXPECT_EQ(drawn.text, "");
    EXPECT_FALSE(drawn.shownWhileRunning);
    testing::internal::CaptureStderr();
    BulkProgress::PrintLine(stderr, "consentform-export: r: preparation failed");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "consentform-export: r: preparation failed\n")
        << "no line to clear";
}

// A message printed while the line is shown takes a line of its own, and the progress line is
// drawn again under it at once.
TEST(BulkProgress, AMessageTakesALineOfItsOwnAndTheProgressIsRedrawnAfterIt) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    {
        const double clock[] = {0.0, 1.0, 1.02, 1.04, 2.0};
        int tick = 0;
        BulkProgress progress(4, stream, true, [&] { return clock[tick < 4 ? tick++ : 4]; });
        progress.Add(false);
        BulkProgress::PrintLine(stream, "consentform-export: r: preparation failed");
        progress.Add(true);
        BulkProgress::Detach(); // as a forked worker does: its messages are plain lines
        BulkProgress::PrintLine(stream, "worker line");
    }
    std::fclose(stream);
    EXPECT_EQ(std::string(buffer, size), "\r0/4 forms, 0 failed\x1b[K"
                                         "\r1/4 forms, 1.0/s, 0:03 left, 0 failed\x1b[K"
                                         "\r\x1b[Kconsentform-export: r: preparation failed\n"
                                         "\r1/4 forms, 1.0/s, 0:03 left, 0 failed\x1b[K"
                                         "worker line\n"
                                         "\r2/4 forms, 1.0/s, 0:02 left, 1 failed\x1b[K\n");
    std::free(buffer);
}

} // namespace
} // namespace cf
