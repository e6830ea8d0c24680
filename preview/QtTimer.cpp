// QTimer behind the application object's timers.
#include "preview/QtTimer.h"

#include "platform/Resources.h"

#include <exception>

namespace cf {

QtTimer::QtTimer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (!OnTimer) return;
        // Nothing may leave through Qt's event loop: an error the handler did not catch stops
        // the timer and is shown like every other error of the program.
        try {
            OnTimer();
        } catch (const std::exception& e) {
            m_timer.stop();
            TApplication::Instance().MessageBox().Show(
                ErrorBoxText({e.what()}), frxGet(ResourceKey::ErrorCaption), MessageIcon::Error,
                MessageButtons::Ok, MessageResult::Ok);
        }
    });
}

void QtTimer::SetEnabled(bool enabled) {
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace cf
