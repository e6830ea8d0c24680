// QTimer behind the application object's timers.
#include "preview/QtTimer.h"

namespace cf {

QtTimer::QtTimer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}

void QtTimer::SetEnabled(bool enabled) {
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace cf
