// Default services of the application object for runs without a display.
#include "platform/Application.h"

#include "platform/CodePage.h"
#include "platform/TerminalText.h"

#include <cstdio>

namespace cf {
namespace {

// Writes the box's caption and text to standard error (in UTF-8, control characters escaped)
// and answers its default.
class StderrMessageBox : public IMessageBox {
public:
    MessageResult Show(const std::string& text, const std::string& caption, MessageIcon,
                       MessageButtons buttons, MessageResult defaultButton) override {
        const std::string utf8 = WideToUtf8(AnsiToWide(caption + ": " + text));
        std::fprintf(stderr, "%s\n", PrintableForTerminal(utf8, true).c_str());
        return buttons == MessageButtons::Ok ? MessageResult::Ok : defaultButton;
    }
};

class ManualTimer : public ITimer {
public:
    void SetInterval(int) override {}
    void SetEnabled(bool enabled) override { m_enabled = enabled; }
    bool Enabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
};

} // namespace

TApplication::TApplication() : m_messageBox(std::make_unique<StderrMessageBox>()) {}

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

IMessageBox& TApplication::MessageBox() {
    return *m_messageBox;
}

void TApplication::SetMessageBox(std::unique_ptr<IMessageBox> box) {
    m_messageBox = box ? std::move(box) : std::make_unique<StderrMessageBox>();
}

std::unique_ptr<ITimer> TApplication::CreateTimer() {
    if (TimerFactory) return TimerFactory();
    return std::make_unique<ManualTimer>();
}

void TApplication::ProcessMessages() {
    if (ProcessMessagesHook) ProcessMessagesHook();
}

} // namespace cf
