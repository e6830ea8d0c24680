// Recording message box for tests.
#include "support/RecordingMessageBox.h"

namespace cf::test {
namespace {

// Stands in for the application's message box. It stores each request in a log shared with
// RecordingMessageBox.
class Recorder : public IMessageBox {
public:
    explicit Recorder(std::shared_ptr<std::vector<ShownMessage>> log) : m_log(std::move(log)) {}
    // Answers with defaultButton, so the code under test goes on as if the user accepted the
    // default. The buttons offered are not recorded.
    MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons, MessageResult defaultButton) override {
        m_log->push_back({text, caption, icon});
        return defaultButton;
    }

private:
    std::shared_ptr<std::vector<ShownMessage>> m_log;
};

} // namespace

RecordingMessageBox::RecordingMessageBox()
    : m_messages(std::make_shared<std::vector<ShownMessage>>()) {
    // The recorder holds its own reference to the log, so the log lives as long as either owner
    // needs it.
    TApplication::Instance().SetMessageBox(std::make_unique<Recorder>(m_messages));
}

// Clears the application's message box when the scope ends.
RecordingMessageBox::~RecordingMessageBox() { TApplication::Instance().SetMessageBox(nullptr); }

} // namespace cf::test
