// Starting the GUI's application object only when text is first drawn on a canvas.
#include "platform/TextApplication.h"

#include <mutex>
#include <utility>

namespace cf {
namespace {

std::mutex g_mutex;
std::function<void()> g_start;

} // namespace

void SetTextApplicationStarter(std::function<void()> start) {
    std::lock_guard lock(g_mutex);
    g_start = std::move(start);
}

void StartApplicationForText() {
    std::lock_guard lock(g_mutex);
    if (g_start) g_start();
}

} // namespace cf
