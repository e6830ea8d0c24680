// The modal dialog watcher: a timer that runs inside every nested event loop.
#include "ModalDialogPresser.h"

#include "preview/TfrxPreviewForm.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace cf::test {
namespace {

// How long one unclaimed dialog may stay open before it is failed and closed; at the 20 ms poll
// that is about 250 polls.
constexpr int kUnansweredLimitMs = 5000;

// Pending holds the pressers in the order they were constructed; Unanswered and Since follow the
// single dialog no presser has claimed, and the QPointer goes null when that dialog is deleted, so
// the comparison never touches a freed widget.
struct Watcher {
    std::unique_ptr<QTimer> Timer;
    std::deque<NextModalDialog*> Pending;
    QPointer<QWidget> Unanswered;
    QElapsedTimer Since;
};

Watcher& TheWatcher() {
    static Watcher watcher;
    return watcher;
}

// The preview form can itself be the active modal window; it is left out here so it is never
// handed to a presser or closed as unexpected.
QWidget* CurrentDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || qobject_cast<TfrxPreviewForm*>(modal)) return nullptr;
    return modal;
}

// Each tick deals with at most one dialog; a press usually closes it before the next tick comes.
void Poll() {
    Watcher& w = TheWatcher();
    QWidget* dialog = CurrentDialog();
    // Forgetting the unclaimed dialog when nothing is open makes a later dialog start a fresh
    // count, even if it reuses the same address.
    if (!dialog) {
        w.Unanswered = nullptr;
        return;
    }
    // The oldest waiting presser takes whatever dialog is showing; its identity is not checked
    // here, so the order in which pressers are made is the order in which dialogs are expected.
    if (!w.Pending.empty()) {
        NextModalDialog* presser = w.Pending.front();
        w.Pending.pop_front();
        w.Unanswered = nullptr;
        presser->Answer(*dialog);
        return;
    }
    // The first tick that sees an unclaimed dialog only starts the clock; the failure comes only
    // once the same dialog has stayed past the limit.
    if (w.Unanswered != dialog) {
        w.Unanswered = dialog;
        w.Since.start();
    } else if (w.Since.elapsed() > kUnansweredLimitMs) {
        ADD_FAILURE() << "unexpected modal dialog '" << dialog->windowTitle().toStdString() << "' ("
                      << dialog->objectName().toStdString() << ")";
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            ADD_FAILURE() << "its text: " << box->text().toStdString();
        // reject() ends the dialog's exec loop, so the code that opened it returns and the test
        // can go on.
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
        else
            dialog->close();
        w.Unanswered = nullptr;
    }
}

QString WithoutMnemonic(QString text) {
    return text.remove(u'&');
}

} // namespace

// Hidden and disabled buttons are skipped; among the rest, the first one in findChildren order
// whose name or caption matches wins.
QAbstractButton* FindButton(QWidget& dialog, const QString& nameOrCaption) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        if (button->objectName() == nameOrCaption ||
            WithoutMnemonic(button->text()) == nameOrCaption)
            return button;
    }
    return nullptr;
}

// Registering in the constructor is what gives pressers their answering order.
NextModalDialog::NextModalDialog(QString button, std::function<void(QWidget&)> inspect)
    : m_button(std::move(button)), m_inspect(std::move(inspect)) {
    TheWatcher().Pending.push_back(this);
}

// Removing this presser from the queue first means the watcher can never call a presser that has
// been destroyed.
NextModalDialog::~NextModalDialog() {
    auto& pending = TheWatcher().Pending;
    std::erase(pending, this);
    if (!m_appeared)
        ADD_FAILURE() << "no modal dialog appeared for the button '" << m_button.toStdString()
                      << "'";
}

// The title, text, icon and default button are copied before inspect and the press, because
// pressing can close or destroy the dialog.
void NextModalDialog::Answer(QWidget& dialog) {
    m_appeared = true;
    m_title = dialog.windowTitle();
    m_objectName = dialog.objectName();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        m_text = box->text();
        m_icon = box->icon();
        if (box->defaultButton()) m_defaultButton = WithoutMnemonic(box->defaultButton()->text());
    }
    if (m_inspect) m_inspect(dialog);
    if (QAbstractButton* button = FindButton(dialog, m_button)) {
        button->click();
        return;
    }
    ADD_FAILURE() << "the dialog '" << m_title.toStdString() << "' has no button '"
                  << m_button.toStdString() << "'";
    // A widget that is not a QDialog stays open, and later polls count it as an unclaimed dialog.
    if (auto* d = qobject_cast<QDialog*>(&dialog)) d->reject();
}

// A QTimer fires in any event loop of its thread, nested modal exec loops included, which is how a
// blocking dialog gets answered; a second call replaces the timer.
void StartModalDialogWatcher() {
    Watcher& w = TheWatcher();
    w.Timer = std::make_unique<QTimer>();
    w.Timer->setInterval(20);
    QObject::connect(w.Timer.get(), &QTimer::timeout, [] { Poll(); });
    w.Timer->start();
}

// Deleting the timer stops the polling; pressers still waiting stay queued and fail in their own
// destructors if no dialog came.
void StopModalDialogWatcher() {
    TheWatcher().Timer.reset();
}

} // namespace cf::test
