// The application's message box shown as a QMessageBox over the active window.
#pragma once

#include "platform/Application.h"

namespace cf {

class QtMessageBox : public IMessageBox {
public:
    MessageResult Show(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons, MessageResult defaultButton) override;
};

} // namespace cf
