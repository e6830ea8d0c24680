// The progress window: size, frame, message, and the cancel question.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "platform/Resources.h"
#include "preview/GuiServices.h"
#include "preview/QtText.h"
#include "preview/TfrxProgress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace cf {
namespace {

// m_gui is declared before m_owner, so it is built before the owner widget and destroyed after it.
class ProgressWindow : public ::testing::Test {
protected:
    GuiServices m_gui;
    QWidget m_owner;
};

TEST_F(ProgressWindow, BorderlessCentredAndDisablesItsOwner) {
    m_owner.show();
    {
        TfrxProgress progress(&m_owner);
        progress.SetMessage(AnsiToQString(FormatText(frxGet("prExporting"), {"1"})));
        EXPECT_EQ(progress.size(), QSize(271, 101));
        EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(progress.isVisible());
        EXPECT_FALSE(m_owner.isEnabled());
        EXPECT_TRUE(progress.isEnabled());
        EXPECT_EQ(progress.Message(), "Exportare pagina 1");
        const QRect screen = m_owner.screen()->geometry();
        // The window's frame centre may lie up to 2 pixels, in Manhattan distance, from the screen
        // centre, which allows for rounding.
        EXPECT_LE((progress.frameGeometry().center() - screen.center()).manhattanLength(), 2);
        auto* cancel = test::FindButton(progress, "CancelB");
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), "Anuleaza");
        test::SaveArtifact(progress.grab().toImage(), "progress-window.png");
    }
    EXPECT_TRUE(m_owner.isEnabled());
}

// Button is the one pressed in the question box, and Terminated is what the progress window should
// report afterwards.
struct CancelAnswer {
    const char* Button;
    bool Terminated;
};

class ProgressCancel : public ProgressWindow, public ::testing::WithParamInterface<CancelAnswer> {};

TEST_P(ProgressCancel, AsksBeforeStopping) {
    TfrxProgress progress(&m_owner);
    // The presser is armed before the click because the modal question opens during the click.
    test::NextModalDialog question(GetParam().Button);
    test::FindButton(progress, "CancelB")->click();
    EXPECT_TRUE(question.Appeared());
    EXPECT_EQ(question.Title(), "ATENTIE!");
    EXPECT_EQ(question.Text(), "Doriti sa intrerupeti operatiunea?");
    EXPECT_EQ(question.Icon(), QMessageBox::Question);
    EXPECT_EQ(question.DefaultButton(), "No");
    EXPECT_EQ(progress.Terminated(), GetParam().Terminated);
    // Answering Yes ends the operation and hides the window. Answering No leaves it shown and not
    // terminated.
    EXPECT_EQ(progress.isVisible(), !GetParam().Terminated);
}

// The button text names each instance, which gives the instances .../No and .../Yes.
INSTANTIATE_TEST_SUITE_P(Answers, ProgressCancel,
                         ::testing::Values(CancelAnswer{"No", false}, CancelAnswer{"Yes", true}),
                         [](const auto& info) { return std::string(info.param.Button); });

} // namespace
} // namespace cf
