// Progress window: Cancel asks the confirmation question and marks the operation terminated.
#include "preview/TfrxProgress.h"

#include "platform/Application.h"
#include "platform/Resources.h"
#include "preview/QtText.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace cf {

// The parent is the window being disabled, so the progress window belongs to it; a null `disabled`
// gives a parentless window and skips the disabling below.
TfrxProgress::TfrxProgress(QWidget* disabled)
    : QDialog(disabled, Qt::Dialog | Qt::FramelessWindowHint), m_disabled(disabled) {
    setObjectName("TfrxProgress");
    setFixedSize(271, 101);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Without a window frame the panel draws its own raised border.
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    m_message = new QLabel(panel);
    m_message->setObjectName("LMessage");
    m_message->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName("Bar");
    m_bar->hide();
    m_cancel = new QPushButton(AnsiToQString(frxGet(ResourceKey::Cancel)), panel);
    m_cancel->setObjectName("CancelB");
    connect(m_cancel, &QPushButton::clicked, this, &TfrxProgress::CancelClicked);
    layout->addWidget(m_message);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // Without an owner the primary screen is used. The window is centred on the screen's whole
    // geometry: a 1920 by 1080 screen at the origin has centre (959, 539), so the top-left corner
    // goes to (824, 489).
    QScreen* screen = disabled ? disabled->screen() : QApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    // The owner is disabled before show(), and it stays disabled after Cancel hides this window,
    // until the destructor runs.
    if (m_disabled) m_disabled->setEnabled(false);
    show();
    // The progress window itself stays usable while its owner is disabled.
    setEnabled(true);
}

TfrxProgress::~TfrxProgress() {
    // Re-enabling here ties the owner's disabled state to the lifetime of this object, not to its
    // visibility.
    if (m_disabled) m_disabled->setEnabled(true);
}

void TfrxProgress::SetMessage(const QString& text) {
    m_message->setText(text);
}

QString TfrxProgress::Message() const {
    return m_message->text();
}

void TfrxProgress::CancelClicked() {
    // No is the default answer, so closing the question or pressing Enter without choosing keeps
    // the operation going.
    const MessageResult answer = TApplication::Instance().MessageBox().Show(
        frxGet(ResourceKey::CancelQuestion), frxGet(ResourceKey::ConfirmCaption),
        MessageIcon::Question, MessageButtons::YesNo, MessageResult::No);
    // Any answer but Yes leaves the flag clear and the window showing.
    if (answer != MessageResult::Yes) return;
    // Nothing here stops the operation itself; the request is seen only through Terminated().
    m_terminated = true;
    hide();
}

} // namespace cf
