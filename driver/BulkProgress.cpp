// The progress of a bulk export on a terminal: one line on standard error, redrawn in place.
#include "driver/BulkProgress.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace cf {
namespace {

// The progress line shown in this process.
BulkProgress* g_shown = nullptr;

// The shortest gap between two redraws in Add, which keeps the line to at most ten redraws a
// second; the first Add and the one that reaches the total draw regardless.
constexpr double kRedrawSeconds = 0.1;

// Rounds to whole seconds (a negative time counts as 0) and gives m:ss, or h:mm:ss from one hour
// up: 65 seconds give "1:05", 3725 give "1:02:05".
std::string Duration(double seconds) {
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

} // namespace

// An active line registers itself as the one shown, so that PrintLine can erase and redraw it, and
// draws "0/total" at once; m_start may read m_clock in the initializer list because m_clock is
// declared before it.
BulkProgress::BulkProgress(std::size_t total, std::FILE* terminal, bool active, Clock clock)
    : m_total(total), m_terminal(terminal), m_active(active && terminal), m_clock(std::move(clock)),
      m_start(m_clock()) {
    if (!m_active) return;
    g_shown = this;
    Draw(m_start);
}

// Finish runs only once, so a line finished earlier is not ended again here.
BulkProgress::~BulkProgress() {
    Finish();
}

BulkProgress::Clock BulkProgress::SteadyClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

// The rate is records per elapsed second, and the time left is the remaining records at that rate:
// 120 of 500 after 2.48 s gives 48.4/s and 380 / 48.39 ≈ 7.9 s, shown as "0:08". Before the first
// record or at zero elapsed time both parts are left out, so nothing is divided by zero.
std::string BulkProgress::Line(std::size_t done, std::size_t total, std::size_t failed,
                               double seconds) {
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " forms";
    if (done > 0 && seconds > 0) {
        const double rate = static_cast<double>(done) / seconds;
        char text[32];
        std::snprintf(text, sizeof text, ", %.1f/s", rate);
        line += text;
        line += ", " + Duration(static_cast<double>(total - done) / rate) + " left";
    }
    line += ", " + std::to_string(failed) + " failed";
    return line;
}

// The counts grow even when inactive. m_drawn below zero means Add has not drawn yet, because the
// constructor's draw does not set it.
void BulkProgress::Add(bool failed) {
    ++m_done;
    if (failed) ++m_failed;
    if (!m_active) return;
    const double now = m_clock();
    if (m_done == m_total || m_drawn < 0 || now - m_drawn >= kRedrawSeconds) {
        m_drawn = now;
        Draw(now);
    }
}

// m_drawnDone records the count now on screen, so that Finish can tell whether the last state
// still needs drawing.
void BulkProgress::Draw(double now) {
    // Back to the line's start, the text, and the rest of the old line erased.
    std::fprintf(m_terminal, "\r%s\x1b[K", Line(m_done, m_total, m_failed, now - m_start).c_str());
    std::fflush(m_terminal);
    m_drawnDone = m_done;
}

// Redraws only when a record was added after the last draw, then ends the line with a newline and
// gives up the shown slot if it still holds it.
void BulkProgress::Finish() {
    if (m_finished) return;
    m_finished = true;
    if (!m_active) return;
    if (m_drawnDone != m_done) Draw(m_clock());
    std::fputc('\n', m_terminal);
    std::fflush(m_terminal);
    if (g_shown == this) g_shown = nullptr;
}

bool BulkProgress::Shown() {
    return g_shown != nullptr;
}

// Any stream that is a terminal counts as sharing the progress line's screen. The line is erased
// with carriage return plus clear-to-end, the text is printed and flushed, and the progress is
// redrawn below it. With no shown line the text is just printed.
void BulkProgress::PrintLine(std::FILE* stream, const std::string& line) {
    BulkProgress* shown = g_shown;
    const bool sameTerminal =
        shown && (stream == shown->m_terminal || ::isatty(::fileno(stream)) == 1);
    if (sameTerminal) {
        std::fputs("\r\x1b[K", shown->m_terminal);
        std::fflush(shown->m_terminal);
    }
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    if (sameTerminal) shown->Draw(shown->m_clock());
}

// Clears the shown slot without drawing or ending the line, so a forked worker's PrintLine never
// erases or redraws the parent's line.
void BulkProgress::Detach() {
    g_shown = nullptr;
}

} // namespace cf
