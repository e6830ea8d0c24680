// Runs a stretch of a test under another process locale, the previous one put back after.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace cf::test {

// A locale with a decimal comma and "." as its thousands separator, the one the program's users
// have; scripts/install-deps.sh generates it.
inline constexpr const char* kRomanianLocale = "ro_RO.UTF-8";

// Sets every category of the process locale to `name` for the object's life.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Success when the locale was set; otherwise a failure that says how to get it.
    ::testing::AssertionResult Applied() const;

private:
    std::string m_name;
    std::string m_previous;
    bool m_applied = false;
};

} // namespace cf::test
