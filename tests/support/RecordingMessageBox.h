// A message box that records what it was asked to show, installed for the scope of a test.
#pragma once

#include "platform/Application.h"

#include <memory>
#include <string>
#include <vector>

namespace cf::test {

struct ShownMessage {
    std::string Text;
    std::string Caption;
    MessageIcon Icon;
};

class RecordingMessageBox {
public:
    RecordingMessageBox();
    ~RecordingMessageBox();
    const std::vector<ShownMessage>& Messages() const { return *m_messages; }

private:
    std::shared_ptr<std::vector<ShownMessage>> m_messages;
};

} // namespace cf::test
