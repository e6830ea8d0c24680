// Presses a chosen button on the next modal dialog that opens, and fails the test when none did.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace cf::test {

// Scoped: the dialog must open (and is answered) while the object lives. Pressers made one
// after another answer the dialogs in the order they open. The preview window itself is never
// taken for "the next dialog". `inspect`, when given, sees the dialog before the press.
class NextModalDialog {
public:
    explicit NextModalDialog(QString button, std::function<void(QWidget&)> inspect = {});
    ~NextModalDialog();
    NextModalDialog(const NextModalDialog&) = delete;
    NextModalDialog& operator=(const NextModalDialog&) = delete;

    bool Appeared() const { return m_appeared; }
    QString Title() const { return m_title; }
    QString ObjectName() const { return m_objectName; }
    // For a message box: its text, icon and default button.
    QString Text() const { return m_text; }
    QMessageBox::Icon Icon() const { return m_icon; }
    QString DefaultButton() const { return m_defaultButton; }

    // Called by the watcher with the dialog this presser answers.
    void Answer(QWidget& dialog);

private:
    QString m_button;
    std::function<void(QWidget&)> m_inspect;
    bool m_appeared = false;
    QString m_title, m_objectName, m_text, m_defaultButton;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
};

// Starts the watcher that hands modal dialogs to pressers and rejects (with a test failure)
// any dialog that stays unanswered for a few seconds, so no test hangs on one.
void StartModalDialogWatcher();
void StopModalDialogWatcher();

// A button of `dialog` by object name or by caption without its "&".
class QAbstractButton* FindButton(QWidget& dialog, const QString& nameOrCaption);

} // namespace cf::test
