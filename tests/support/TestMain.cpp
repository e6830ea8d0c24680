// Test entry: checks that the metric-compatible fonts resolve before any test runs.
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <string>

namespace {

// Resolves a family name the way fontconfig matching does: configured substitutions first, then
// defaults. It returns the matched font file, or an empty string when there is no match.
std::string ResolvedFile(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match pattern, so it is copied into file before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::string serif = ResolvedFile("Times New Roman");
    const std::string sans = ResolvedFile("Arial");
    // Text measurements in the tests depend on these metric-compatible fonts, so no test runs with
    // other fonts.
    if (serif.find("LiberationSerif") == std::string::npos ||
        sans.find("LiberationSans") == std::string::npos) {
        std::fprintf(stderr,
                     "fontconfig does not map \"Times New Roman\" and \"Arial\" to the Liberation "
                     "fonts (got '%s' and '%s'); run scripts/install-deps.sh\n",
                     serif.c_str(), sans.c_str());
        // Exit code 2 keeps a setup failure apart from RUN_ALL_TESTS's 0 or 1.
        return 2;
    }
    // Tests expect the Qt bitmaps to be installed before any of them runs, as the programs do at
    // start.
    cf::test::UseQtBitmaps();
    return RUN_ALL_TESTS();
}
