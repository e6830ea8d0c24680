// The GUI program's last stop for errors: what escapes the run is shown in the error box and
// ends the run with the failure code; a run that ends normally keeps its own code.
#include "ModalDialogPresser.h"
#include "PreviewFixture.h"
#include "platform/Exception.h"
#include "preview/TopLevelErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace cf {
namespace {

class TopLevelErrorsTest : public test::PreviewTest {};

TEST_F(TopLevelErrorsTest, EscapingErrorsAreShownAndFailTheRun) {
    struct Row {
        const char* name;
        std::function<int()> body;
        QString text;
    };
    const Row rows[] = {
        {"framework error", []() -> int { throw Exception("Cannot create file C:\\x.pdf"); },
         "A aparut urmatoarea eroare:\r\nCannot create file C:\\x.pdf\r\n"},
        {"standard error", []() -> int { throw std::runtime_error("disk full"); },
         "A aparut urmatoarea eroare:\r\ndisk full\r\n"},
        {"out of memory", []() -> int { throw std::bad_alloc(); },
         "A aparut urmatoarea eroare:\r\nstd::bad_alloc\r\n"},
        {"foreign object", []() -> int { throw 42; },
         "A aparut urmatoarea eroare:\r\nunknown error\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::NextModalDialog box("OK");
        EXPECT_EQ(RunShowingErrors(row.body, 2), 2);
        EXPECT_TRUE(box.Appeared());
        EXPECT_EQ(box.Title(), "Eroare");
        EXPECT_EQ(box.Text(), row.text);
        EXPECT_EQ(box.Icon(), QMessageBox::Critical);
    }
}

TEST_F(TopLevelErrorsTest, RunThatEndsNormallyKeepsItsCodeAndShowsNothing) {
    for (int code : {0, 1}) {
        int calls = 0;
        EXPECT_EQ(RunShowingErrors(
                      [&] {
                          ++calls;
                          return code;
                      },
                      2),
                  code);
        EXPECT_EQ(calls, 1);
    }
}

} // namespace
} // namespace cf
