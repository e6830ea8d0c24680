// Setting the process locale for a scope.
#include "support/ScopedLocale.h"

#include <clocale>

namespace cf::test {

ScopedLocale::ScopedLocale(const char* name) : m_name(name) {
    // A null locale argument only queries the current setting. The result is copied because the
    // next setlocale call may overwrite the returned string.
    if (const char* previous = std::setlocale(LC_ALL, nullptr)) m_previous = previous;
    // A null return means the locale is missing, and the process locale is left unchanged.
    m_applied = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() {
    // Falls back to "C" if the previous locale could not be read.
    std::setlocale(LC_ALL, m_previous.empty() ? "C" : m_previous.c_str());
}

::testing::AssertionResult ScopedLocale::Applied() const {
    // Meant for ASSERT_TRUE(locale.Applied()), so a test stops with the install hint when the
    // locale is absent.
    if (m_applied) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the locale " << m_name
           << " is not available; scripts/install-deps.sh generates it (locale -a lists those "
              "there are)";
}

} // namespace cf::test
