// The application's timer over a QTimer: fires inside whatever Qt event loop runs.
#pragma once

#include "platform/Application.h"

#include <QTimer>

namespace cf {

class QtTimer : public ITimer {
public:
    QtTimer();
    void SetInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace cf
