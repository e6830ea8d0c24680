// The preview from the keyboard: the focus on the page, each key, Escape in each state, full
// screen across two starts, and zooming that keeps the place.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "driver/Tdm.h"
#include "preview/PageView.h"
#include "preview/TfrxPreviewForm.h"
#include "report/TfrxPage.h"
#include "report/TfrxPreviewPages.h"
#include "report/TfrxReport.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cf {
namespace {

// The find cases search for the surname of this record spelled without its diacritics and still
// expect hits, so they rely on the search matching across those marks.
constexpr const char* kRecord = "CAR Unirea;Maria Țăranu;01.02.2018\r\n";

// The lookup result is dereferenced directly, so the form must own a QScrollArea whose object name
// is PreviewScroll.
QScrollArea& Scroll(TfrxPreviewForm& form) {
    return *form.findChild<QScrollArea*>("PreviewScroll");
}
// Both bars belong to the area that Scroll finds; the key cases read their value, pageStep,
// singleStep and maximum to work out the positions they expect.
QScrollBar& VBar(TfrxPreviewForm& form) {
    return *Scroll(form).verticalScrollBar();
}
QScrollBar& HBar(TfrxPreviewForm& form) {
    return *Scroll(form).horizontalScrollBar();
}
// The form must own a widget named FindBar; the find and Escape cases check whether it is visible.
QWidget& FindBar(TfrxPreviewForm& form) {
    return *form.findChild<QWidget*>("FindBar");
}

// Makes the window the active one, as it is for a user, so that its keys work.
void Activate(TfrxPreviewForm& form) {
    // activateWindow only asks the window system, and qWaitForWindowActive waits until the window
    // really is active; a failed ASSERT returns from this helper only, not from the test that
    // called it.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Presses a key where the focus is, as the keyboard does.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the focus widget, not to the form, so a wrong focus shows up as a wrong
    // result rather than being hidden by direct delivery.
    QWidget* target = QApplication::focusWidget();
    // With no focus widget keyClick would have no target; the assertion ends only this helper, and
    // the caller goes on to its checks.
    ASSERT_TRUE(target) << "no widget has the focus";
    QTest::keyClick(target, key, modifiers);
}

// Three pages of the consent form, so that the keys can turn pages.
void MakeThreePages(TfrxPreviewForm& form, Tdm& dm) {
    // Page 0 is copied twice, which gives three identical pages; because the pages are identical,
    // a find on them counts three hits per page, nine in all.
    TfrxPreviewPages& pages = dm.rp->PreviewPages();
    for (int i = 0; i < 2; ++i)
        pages.AddPreparedPage(*pages.GetPage(0));
    // Turning to page 1 after the additions starts every caller on the first page with three pages
    // ahead; if the form does not report three, the assertion ends the helper.
    form.SetPageNo(1);
    ASSERT_EQ(form.PageCount(), 3);
}

class PreviewKeys : public test::PreviewTest {};

// After the export's dialogs close, whether the file was saved or the export cancelled, the
// focus is back on the page: keys typed next never reach the page number box.
TEST_F(PreviewKeys, AfterTheExportDialogsTheFocusIsBackOnThePage) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        MakeThreePages(form, dm);
        Activate(form);
        // The same window exports twice: once confirmed through both dialogs, once cancelled at
        // the options dialog, so the focus is checked after both ways out.
        for (const bool save : {true, false}) {
            SCOPED_TRACE(save ? "saved" : "cancelled");
            {
                // Only a confirmed options dialog leads on to the file dialog, so the watcher for
                // its Save button is created only when saving; both watchers live only inside this
                // inner block.
                test::NextModalDialog options(save ? "OkB" : "CancelB");
                std::unique_ptr<test::NextModalDialog> file;
                if (save) file = std::make_unique<test::NextModalDialog>("Save");
                // Ctrl+S goes to the page that has the focus; it is the quick PDF export, as the
                // dialog key cases show.
                Press(Qt::Key_S, Qt::ControlModifier);
                EXPECT_TRUE(options.Appeared());
            }
            // The window is active again, as it is when a dialog over it closes.
            Activate(form);
            // With three pages, a 3 typed into the page box would be a valid page; the box still
            // reading 1 and the form still on page 1 prove that the key never reached it.
            EXPECT_EQ(QApplication::focusWidget(), &Scroll(form));
            Press(Qt::Key_3);
            EXPECT_EQ(form.findChild<QLineEdit*>("PageE")->text(), "1");
            EXPECT_EQ(form.PageNo(), 1);
        }
    });
}

// The same check straight after opening, with no dialog in between: the page starts with the
// focus.
TEST_F(PreviewKeys, TheFocusStartsOnThePageAndDigitsDoNotChangeThePageNumber) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        Activate(form);
        EXPECT_EQ(QApplication::focusWidget(), &Scroll(form));
        Press(Qt::Key_7);
        EXPECT_EQ(form.findChild<QLineEdit*>("PageE")->text(), "1");
        EXPECT_EQ(form.PageNo(), 1);
    });
}

// Before is optional and may be empty. It runs after the common setup, then the key with its
// modifiers is pressed where the focus is, and Check asserts the result. Name also becomes the
// test name, so it must be unique and made of letters and digits only.
struct KeyCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    std::function<void(TfrxPreviewForm&)> Before;
    std::function<void(TfrxPreviewForm&)> Check;
};

// gtest uses this overload to print a case by its name in failure messages instead of dumping its
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.Name;
}

class PreviewKey : public test::PreviewTest, public ::testing::WithParamInterface<KeyCase> {};

// Before step for the cases that test what a key does at the end of a page.
void AtBottom(TfrxPreviewForm& form) {
    VBar(form).setValue(VBar(form).maximum());
}

// Every case starts on page 1 of three, at zoom 1, scrolled to the top, with the focus on the
// scroll area.
const KeyCase kKeyCases[] = {
    {"PageDownShowsTheRestOfThePage", Qt::Key_PageDown, Qt::NoModifier, nullptr,
     [](TfrxPreviewForm& f) {
         EXPECT_EQ(f.PageNo(), 1);
         // PageDown moves one pageStep but not past the end: with a pageStep of 600 and a maximum
         // of 400 the value stops at 400, still on page 1.
         EXPECT_EQ(VBar(f).value(), std::min(VBar(f).pageStep(), VBar(f).maximum()));
     }},
    {"SpaceShowsTheRestOfThePage", Qt::Key_Space, Qt::NoModifier, nullptr,
     [](TfrxPreviewForm& f) {
         EXPECT_EQ(f.PageNo(), 1);
         // For Space only some movement is required, not an exact amount.
         EXPECT_GT(VBar(f).value(), 0);
     }},
    {"SpaceOnAButtonPressesTheButton", Qt::Key_Space, Qt::NoModifier,
     [](TfrxPreviewForm& f) {
         // FindB opens the find bar, the text is typed, and the focus moves to the FindNextB
         // button, so that Space goes to the button and not to the page.
         f.findChild<QAction*>("FindB")->trigger();
         f.findChild<QLineEdit*>("FindE")->setText("Taranu");
         f.findChild<QWidget*>("FindNextB")->setFocus();
     },
     [](TfrxPreviewForm& f) {
         // The button press runs the first find, so the count shows the first of nine hits while
         // page 1 stays shown.
         EXPECT_EQ(f.FindCountText(), "1 din 9");
         EXPECT_EQ(f.PageNo(), 1);
     }},
    {"PageDownAtTheBottomTurnsToTheTopOfTheNextPage", Qt::Key_PageDown, Qt::NoModifier, AtBottom,
     [](TfrxPreviewForm& f) {
         // At the bottom of page 1, PageDown turns the page instead of scrolling, and shows the
         // top of page 2.
         EXPECT_EQ(f.PageNo(), 2);
         EXPECT_EQ(VBar(f).value(), 0);
     }},
    {"PageUpAtTheTopTurnsToTheBottomOfThePriorPage", Qt::Key_PageUp, Qt::NoModifier,
     [](TfrxPreviewForm& f) { f.SetPageNo(2); },
     [](TfrxPreviewForm& f) {
         // Before turns to page 2 and does no scrolling; PageUp from there goes back and shows the
         // bottom of page 1, the mirror of the PageDown case.
         EXPECT_EQ(f.PageNo(), 1);
         EXPECT_EQ(VBar(f).value(), VBar(f).maximum());
     }},
    {"ShiftSpaceGoesUpAScreen", Qt::Key_Space, Qt::ShiftModifier, AtBottom,
     [](TfrxPreviewForm& f) {
         EXPECT_EQ(f.PageNo(), 1);
         // Shift+Space goes back one pageStep from the bottom, clamped at 0: a maximum of 400 with
         // a pageStep of 600 gives 0.
         EXPECT_EQ(VBar(f).value(), std::max(0, VBar(f).maximum() - VBar(f).pageStep()));
     }},
    {"EndShowsTheBottomOfTheLastPage", Qt::Key_End, Qt::NoModifier, nullptr,
     [](TfrxPreviewForm& f) {
         // End jumps across pages as well as down: the last page, at its bottom.
         EXPECT_EQ(f.PageNo(), 3);
         EXPECT_EQ(VBar(f).value(), VBar(f).maximum());
     }},
    {"HomeShowsTheTopOfTheFirstPage", Qt::Key_Home, Qt::NoModifier,
     [](TfrxPreviewForm& f) {
         // Last() turns to page 3 and AtBottom scrolls it down, which is as far as possible from
         // where Home leads.
         f.Last();
         AtBottom(f);
     },
     [](TfrxPreviewForm& f) {
         EXPECT_EQ(f.PageNo(), 1);
         EXPECT_EQ(VBar(f).value(), 0);
     }},
    {"DownScrollsALittle", Qt::Key_Down, Qt::NoModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_EQ(VBar(f).value(), VBar(f).singleStep()); }},
    {"UpScrollsBackALittle", Qt::Key_Up, Qt::NoModifier,
     [](TfrxPreviewForm& f) { VBar(f).setValue(100); },
     [](TfrxPreviewForm& f) { EXPECT_EQ(VBar(f).value(), 100 - VBar(f).singleStep()); }},
    {"RightScrollsSideways", Qt::Key_Right, Qt::NoModifier,
     [](TfrxPreviewForm& f) {
         // At zoom 2 the page is wider than at 1, so there is room to scroll sideways; the bar
         // starts at 0, so the expected value is one singleStep.
         f.SetZoom(2);
         HBar(f).setValue(0);
     },
     [](TfrxPreviewForm& f) { EXPECT_EQ(HBar(f).value(), HBar(f).singleStep()); }},
    {"CtrlEqualsZoomsIn", Qt::Key_Equal, Qt::ControlModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 1.25); }},
    {"CtrlPlusZoomsIn", Qt::Key_Plus, Qt::ControlModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 1.25); }},
    {"KeypadPlusZoomsIn", Qt::Key_Plus, Qt::KeypadModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 1.25); }},
    {"CtrlMinusZoomsOut", Qt::Key_Minus, Qt::ControlModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 0.75); }},
    {"KeypadMinusZoomsOut", Qt::Key_Minus, Qt::KeypadModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 0.75); }},
    {"CtrlZeroShowsTheActualSize", Qt::Key_0, Qt::ControlModifier,
     [](TfrxPreviewForm& f) { f.SetZoom(2.5); },
     [](TfrxPreviewForm& f) { EXPECT_DOUBLE_EQ(f.Zoom(), 1.0); }},
    {"F11GoesFullScreen", Qt::Key_F11, Qt::NoModifier, nullptr,
     [](TfrxPreviewForm& f) { EXPECT_TRUE(f.isFullScreen()); }},
    {"CtrlFOpensTheFindBarWithTheFocus", Qt::Key_F, Qt::ControlModifier, nullptr,
     [](TfrxPreviewForm& f) {
         // The bar must show, and the find text box must take the focus so that typing goes
         // straight into the search.
         EXPECT_TRUE(FindBar(f).isVisible());
         EXPECT_EQ(QApplication::focusWidget(), f.findChild<QLineEdit*>("FindE"));
     }},
    {"F3SearchesTheTypedTextThenGoesOn", Qt::Key_F3, Qt::NoModifier,
     [](TfrxPreviewForm& f) {
         // The text is typed and F3 is pressed on the scroll area to run the first find, so the F3
         // under test is the second one and moves on to the next hit.
         f.findChild<QLineEdit*>("FindE")->setText("Taranu");
         QTest::keyClick(&Scroll(f), Qt::Key_F3);
         EXPECT_EQ(f.FindCountText(), "1 din 9"); // three on each page
     },
     [](TfrxPreviewForm& f) { EXPECT_EQ(f.FindCountText(), "2 din 9"); }},
    {"ShiftF3GoesBackWrapping", Qt::Key_F3, Qt::ShiftModifier,
     [](TfrxPreviewForm& f) { ASSERT_TRUE(f.Find("Taranu")); },
     [](TfrxPreviewForm& f) {
         // Before stops on the first hit; Shift+F3 from there wraps round to the last of the nine,
         // which is on page 3.
         EXPECT_EQ(f.FindCountText(), "9 din 9");
         EXPECT_EQ(f.PageNo(), 3);
     }},
};

TEST_P(PreviewKey, DoesWhatAViewerDoes) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm& dm) {
        Activate(form);
        MakeThreePages(form, dm);
        // The zoom cases expect 1.25 and 0.75, which are one step of 0.25 either way from this
        // starting zoom of 1.
        ASSERT_EQ(form.Zoom(), 1.0);
        // The page is taller than the window: there is something to scroll.
        ASSERT_GT(VBar(form).maximum(), 0);
        // The focus is put on the scroll area explicitly so that Press reaches the page; a Before
        // step may move it, as the button case does.
        Scroll(form).setFocus();
        // An empty std::function means the case has no Before step.
        if (GetParam().Before) GetParam().Before(form);
        Press(GetParam().Key, GetParam().Modifiers);
        GetParam().Check(form);
    });
}

// Each case's Name becomes the test name, for example
// Keys/PreviewKey.DoesWhatAViewerDoes/EndShowsTheBottomOfTheLastPage.
INSTANTIATE_TEST_SUITE_P(Keys, PreviewKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The keys that open a dialog: the dialog of the command opens (and is cancelled).
struct DialogKeyCase {
    const char* Name;
    Qt::Key Key;
    // Called with whatever dialog appears, to tell whether it is the one this command should open.
    std::function<bool(QWidget&)> IsTheDialog;
    // Text of the button that dismisses the dialog: Cancel for the file and print dialogs, CancelB
    // for the export options dialog.
    const char* CancelButton;
};

void PrintTo(const DialogKeyCase& c, std::ostream* os) {
    *os << c.Name;
}

class PreviewDialogKey : public test::PreviewTest,
                         public ::testing::WithParamInterface<DialogKeyCase> {};

const DialogKeyCase kDialogKeyCases[] = {
    {"CtrlSExportsLikeTheQuickPdfButton", Qt::Key_S,
     [](QWidget& d) {
         // The export options dialog is recognised by its tab widget showing the page named
         // ExportPage.
         auto* tabs = d.findChild<QTabWidget*>();
         return tabs && tabs->currentWidget()->objectName() == "ExportPage";
     },
     "CancelB"},
    {"CtrlOOpensAPreparedReport", Qt::Key_O,
     [](QWidget& d) {
         // qobject_cast gives null for any other kind of dialog, so only a file dialog in open
         // mode passes.
         auto* files = qobject_cast<QFileDialog*>(&d);
         return files && files->acceptMode() == QFileDialog::AcceptOpen;
     },
     "Cancel"},
    {"CtrlPPrints", Qt::Key_P,
     [](QWidget& d) { return qobject_cast<QPrintDialog*>(&d) != nullptr; }, "Cancel"},
};

TEST_P(PreviewDialogKey, OpensTheCommandsDialog) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        Activate(form);
        // The callback runs while the dialog is up, so its answer is stored here and checked only
        // after the watcher's block has ended.
        bool right = false;
        {
            test::NextModalDialog dialog(GetParam().CancelButton,
                                         [&](QWidget& d) { right = GetParam().IsTheDialog(d); });
            // All three commands use Ctrl, so only the letter changes from case to case.
            Press(GetParam().Key, Qt::ControlModifier);
            EXPECT_TRUE(dialog.Appeared());
        }
        EXPECT_TRUE(right);
    });
    // std::filesystem::is_empty needs the folder to exist; an empty folder shows that the
    // cancelled commands wrote nothing.
    EXPECT_TRUE(std::filesystem::is_empty(Vantory()));
}

INSTANTIATE_TEST_SUITE_P(Keys, PreviewDialogKey, ::testing::ValuesIn(kDialogKeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewKeys, EachKeyStandsInItsTooltipAndMenuEntry) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        // Each tooltip must end with its keys in parentheses; an action with several keys lists
        // all of them, comma-separated, in this order.
        const struct {
            const char* Action;
            const char* Keys;
        } expected[] = {
            {"PrintB", "(Ctrl+P)"},
            {"OpenB", "(Ctrl+O)"},
            {"PdfB", "(Ctrl+S)"},
            {"ZoomInB", "(Ctrl+=, Ctrl++, Num++)"},
            {"ZoomOutB", "(Ctrl+-, Num+-)"},
            {"ZoomActualA", "(Ctrl+0)"},
            {"FindB", "(Ctrl+F)"},
            {"FindNextA", "(F3)"},
            {"FindPriorA", "(Shift+F3)"},
            {"FirstB", "(Home, Ctrl+Home)"},
            {"PriorB", "(PgUp, Shift+Space)"},
            {"NextB", "(PgDown, Space)"},
            {"LastB", "(End, Ctrl+End)"},
            {"FullScreenB", "(F11)"},
        };
        // The menu comes back owned through a unique_ptr and is deleted when the callback returns.
        std::unique_ptr<QMenu> menu = form.BuildContextMenu();
        for (const auto& e : expected) {
            auto* action = form.findChild<QAction*>(e.Action);
            ASSERT_TRUE(action) << e.Action;
            // Only the end of the tooltip is compared, so the text before the keys can change
            // freely.
            EXPECT_TRUE(action->toolTip().endsWith(QString::fromUtf8(e.Keys)))
                << e.Action << ": " << action->toolTip().toStdString();
            EXPECT_TRUE(menu->actions().contains(action)) << e.Action;
            // The context menu entry must show the shortcut too, not only the tooltip.
            EXPECT_TRUE(action->isShortcutVisibleInContextMenu()) << e.Action;
            // A real key sequence must also be bound, so the keys in the tooltip are more than
            // text.
            EXPECT_FALSE(action->shortcut().isEmpty()) << e.Action;
        }
    });
}

// Escape takes back the last thing opened: the find bar, then full screen, then the window.
struct EscapeCase {
    const char* Name;
    // State set up before Escape is pressed: the find bar, full screen, or both.
    bool FindBarOpen;
    bool FullScreen;
    // Expected after a single Escape, which undoes one state only: with both open, only the find
    // bar closes.
    bool FindBarAfter, FullScreenAfter, OpenAfter;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.Name;
}

class PreviewEscape : public test::PreviewTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(PreviewEscape, ClosesTheInnermostState) {
    const EscapeCase& c = GetParam();
    WriteRecord(kRecord);
    bool closed = false;
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        Activate(form);
        // Read before full screen is entered, so that leaving full screen can be compared with how
        // the window started.
        const bool maximized = form.isMaximized();
        // Full screen is entered first and the find bar opened second, the reverse of the order in
        // which Escape takes them back.
        if (c.FullScreen) form.findChild<QAction*>("FullScreenB")->trigger();
        if (c.FindBarOpen) form.findChild<QAction*>("FindB")->trigger();
        ASSERT_EQ(form.isFullScreen(), c.FullScreen);
        ASSERT_EQ(FindBar(form).isVisible(), c.FindBarOpen);
        Press(Qt::Key_Escape);
        EXPECT_EQ(FindBar(form).isVisible(), c.FindBarAfter);
        EXPECT_EQ(form.isFullScreen(), c.FullScreenAfter);
        EXPECT_EQ(form.isVisible(), c.OpenAfter);
        // A closed window has no focus or maximized state left to check.
        if (c.OpenAfter) {
            // The keys are back on the page, and a window that left full screen is as before.
            EXPECT_EQ(QApplication::focusWidget(), &Scroll(form));
            if (!c.FullScreenAfter) {
                EXPECT_EQ(form.isMaximized(), maximized);
            }
        }
        // Recorded inside the run and compared after it, so the Nothing case proves that Escape
        // with nothing open closes the window.
        closed = !form.isVisible();
    });
    EXPECT_EQ(closed, !c.OpenAfter);
}

// After the name, the columns are: find bar open, full screen, then find bar, full screen and
// window open after the press.
INSTANTIATE_TEST_SUITE_P(
    States, PreviewEscape,
    ::testing::Values(EscapeCase{"FindBar", true, false, false, false, true},
                      EscapeCase{"FullScreen", false, true, false, false, true},
                      EscapeCase{"FindBarInFullScreen", true, true, false, true, true},
                      EscapeCase{"Nothing", false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewKeys, FullScreenIsNotKeptAsTheWindowsStateForTheNextStart) {
    // The stored window settings are cleared so that the maximized start comes from the template
    // and not from an earlier test.
    QSettings("ReportPack", "Preview").clear();
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        Activate(form);
        // The template asks for a maximized window.
        EXPECT_TRUE(form.isMaximized());
        // Two presses of F11 return to maximized, not to a normal window.
        Press(Qt::Key_F11);
        EXPECT_TRUE(form.isFullScreen());
        Press(Qt::Key_F11);
        EXPECT_FALSE(form.isFullScreen());
        EXPECT_TRUE(form.isMaximized());
        // Closed while in full screen.
        Press(Qt::Key_F11);
        EXPECT_TRUE(form.isFullScreen());
    });
    // What is saved on closing is the maximized flag, not full screen, so the next start opens
    // maximized.
    EXPECT_TRUE(QSettings("ReportPack", "Preview").value("Form/Maximized").toBool());
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        EXPECT_TRUE(form.isMaximized());
        EXPECT_FALSE(form.isFullScreen());
        // Two presses of the button leave the window as it started, and so does the next start.
        form.findChild<QAction*>("FullScreenB")->trigger();
        form.findChild<QAction*>("FullScreenB")->trigger();
        EXPECT_TRUE(form.isMaximized());
    });
    // A third start checks that the two presses in the second start left the saved state as it
    // was.
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        EXPECT_TRUE(form.isMaximized());
        EXPECT_FALSE(form.isFullScreen());
    });
}

// The paper point (report pixels) at a point of the scroll area's viewport.
QPointF PaperAt(TfrxPreviewForm& form, QPoint inViewport) {
    // Viewport coordinates are mapped into the page view, the border around the paper is removed,
    // and the rest is divided by the zoom: a view point at kBorder + 200 at zoom 2 gives paper
    // 100.
    const QPointF inView = form.View().mapFrom(Scroll(form).viewport(), QPointF(inViewport));
    return (inView - QPointF(PageView::kBorder, PageView::kBorder)) / form.Zoom();
}

TEST_F(PreviewKeys, ZoomKeepsThePlace) {
    WriteRecord(kRecord);
    RunWithPreview([&](TfrxPreviewForm& form, Tdm&) {
        Activate(form);
        QWidget& viewport = *Scroll(form).viewport();
        // Zoom 2 makes both bars scrollable; starting a third of the way in keeps the view off the
        // edges, where clamping at 0 or at the maximum would stop the zoom from keeping the place.
        form.SetZoom(2);
        HBar(form).setValue(HBar(form).maximum() / 3);
        VBar(form).setValue(VBar(form).maximum() / 3);

        // The buttons keep the middle of the view.
        const QPoint middle = viewport.rect().center();
        const QPointF before = PaperAt(form, middle);
        form.findChild<QAction*>("ZoomInB")->trigger();
        // A single button press adds 0.25 to zoom 2.
        EXPECT_DOUBLE_EQ(form.Zoom(), 2.25);
        const QPointF after = PaperAt(form, middle);
        // A tolerance of one report pixel allows for scroll positions being whole numbers.
        EXPECT_NEAR(after.x(), before.x(), 1);
        EXPECT_NEAR(after.y(), before.y(), 1);

        // Ctrl+wheel keeps the point under the mouse, in both directions.
        const QPoint mouse(viewport.width() / 4, viewport.height() / 3);
        // The mouse sits off the centre, so keeping the point under it differs from keeping the
        // middle; each delta starts from the zoom the one before it left.
        for (int delta : {120, -120, -40}) { // -40: a fine-grained wheel
            const QPointF under = PaperAt(form, mouse);
            const double zoom = form.Zoom();
            QWheelEvent wheel(QPointF(mouse), viewport.mapToGlobal(QPointF(mouse)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&viewport, &wheel);
            // Any positive delta zooms in by 0.25 and any negative one out by 0.25, so -40 counts
            // as a full step.
            EXPECT_DOUBLE_EQ(form.Zoom(), zoom + (delta > 0 ? 0.25 : -0.25)) << delta;
            const QPointF still = PaperAt(form, mouse);
            EXPECT_NEAR(still.x(), under.x(), 1) << delta;
            EXPECT_NEAR(still.y(), under.y(), 1) << delta;
        }
        // Without Ctrl the wheel scrolls and leaves the zoom alone.
        const double zoom = form.Zoom();
        // The same wheel event, this time without Ctrl.
        QWheelEvent plain(QPointF(mouse), viewport.mapToGlobal(QPointF(mouse)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewport, &plain);
        EXPECT_DOUBLE_EQ(form.Zoom(), zoom);
    });
}

} // namespace
} // namespace cf
