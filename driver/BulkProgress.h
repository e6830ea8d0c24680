// The progress of a bulk export on a terminal: one line on standard error, redrawn in place.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace cf {

// Shows "done/all forms, rate, time left, failures" while records are exported, when the
// stream is a terminal; draws nothing otherwise. The line is redrawn at most ten times a second
// and always for the last record; Finish ends it with a newline.
class BulkProgress {
public:
    using Clock = std::function<double()>; // seconds since any fixed point

    // total counts every record of the run; active false draws nothing (a stream that is not a
    // terminal). The stream is not owned.
    BulkProgress(std::size_t total, std::FILE* terminal, bool active, Clock clock = SteadyClock());
    ~BulkProgress();
    BulkProgress(const BulkProgress&) = delete;
    BulkProgress& operator=(const BulkProgress&) = delete;

    // One more record is done (written, or failed).
    void Add(bool failed);
    // Ends the line (the last state stays on screen).
    void Finish();

    // The text of the line for a state: "120/500 forms, 48.3/s, 0:08 left, 1 failed".
    static std::string Line(std::size_t done, std::size_t total, std::size_t failed,
                            double seconds);

    // True when a terminal shows a progress line in this process.
    static bool Shown();
    // Prints a line on the stream (standard output or error) so that it does not run into the
    // progress line: the progress line is erased first when the stream shows on a terminal, and
    // drawn again after it.
    static void PrintLine(std::FILE* stream, const std::string& line);
    // A worker process forked from the run draws no progress line of its own.
    static void Detach();

    static Clock SteadyClock();

private:
    void Draw(double now);

    std::size_t m_total;
    std::FILE* m_terminal;
    bool m_active;
    Clock m_clock;
    double m_start;
    double m_drawn = -1;
    std::size_t m_done = 0;
    std::size_t m_drawnDone = 0;
    std::size_t m_failed = 0;
    bool m_finished = false;
};

} // namespace cf
