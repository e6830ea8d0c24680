// The progress window of exports and printing: a message line and a Cancel button.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cf {

// Borderless, 271 by 101, centred on the screen of the window it disables while it shows.
class TfrxProgress : public QDialog {
    Q_OBJECT
public:
    // Shows the window and disables `disabled` (the preview) until the window goes.
    explicit TfrxProgress(QWidget* disabled);
    ~TfrxProgress() override;

    void SetMessage(const QString& text);
    QString Message() const;
    // Set once the user answered Yes to the cancel question.
    bool Terminated() const { return m_terminated; }

private:
    void CancelClicked();

    QWidget* m_disabled;
    QLabel* m_message;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_terminated = false;
};

} // namespace cf
