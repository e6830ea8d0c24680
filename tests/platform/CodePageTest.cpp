// The ANSI code page comes from the user's locale without that locale becoming the process's.
#include "platform/CodePage.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cf {
namespace {

TEST(AnsiCodePageDeathTest, ReadingItLeavesTheProcessLocaleAsItIs) {
    {
        test::ScopedLocale romanian(test::kRomanianLocale);
        ASSERT_TRUE(romanian.Applied());
    }
    // The "threadsafe" style runs the test in a fresh process, so the code page is read there for
    // the first time, with a user locale whose numbers have a decimal comma.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("LC_ALL", test::kRomanianLocale, 1);
            const std::string codePage = AnsiCodePage();
            char number[16];
            std::snprintf(number, sizeof number, "%.1f", 1.5);
            const char* process = std::setlocale(LC_ALL, nullptr);
            std::fprintf(stderr, "code page %s, process locale %s, number %s\n", codePage.c_str(),
                         process, number);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "code page UTF-8, process locale C, number 1\\.5");
}

} // namespace
} // namespace cf
