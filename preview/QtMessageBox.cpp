// QMessageBox behind the application object's message box.
#include "preview/QtMessageBox.h"

#include "preview/QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace cf {
namespace {

// Maps the program's message icon to the QMessageBox one; a value outside the four named icons
// leaves the switch and gets NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Shows the box modally over the active window, or with no parent when none is active, and blocks
// until it closes.
MessageResult QtMessageBox::Show(const std::string& text, const std::string& caption,
                                 MessageIcon icon, MessageButtons buttons,
                                 MessageResult defaultButton) {
    QMessageBox box(ToQtIcon(icon), AnsiToQString(caption), AnsiToQString(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultButton == MessageResult::Yes ? QMessageBox::Yes
                                                                 : QMessageBox::No);
        // Escape and closing the box both answer No, so a dismissed question never reads as Yes.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
    }
    // Every other button set is shown as a single OK button, so the result is always Ok whatever
    // the user does.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageResult::Ok;
}

} // namespace cf
