// The application object: message box, timers and message processing, behind small interfaces
// so that the report and the batch front end run without a display.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cf {

enum class MessageIcon { Error, Warning, Question, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual MessageResult Show(const std::string& text, const std::string& caption,
                               MessageIcon icon, MessageButtons buttons,
                               MessageResult defaultButton) = 0;
};

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    std::function<void()> OnTimer;
};

class TApplication {
public:
    static TApplication& Instance();

    // Texts are 8-bit ANSI. Without an installed box the text goes to standard error.
    IMessageBox& MessageBox();
    void SetMessageBox(std::unique_ptr<IMessageBox> box);

    // Timers come from the GUI when one runs; otherwise a timer never fires by itself.
    std::unique_ptr<ITimer> CreateTimer();
    std::function<std::unique_ptr<ITimer>()> TimerFactory;

    // Lets the GUI handle pending messages (repaint, a Cancel button); no-op without one.
    void ProcessMessages();
    std::function<void()> ProcessMessagesHook;

private:
    TApplication();
    std::unique_ptr<IMessageBox> m_messageBox;
};

} // namespace cf
