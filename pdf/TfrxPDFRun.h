// One run of a text line with one script and one bidi level, as itemizing cut it.
#pragma once

#include "platform/Shaper.h"

#include <string>
#include <utility>

namespace cf {

class TfrxPDFRun {
public:
    TfrxPDFRun(std::u16string text, const ScriptAnalysis& analysis, int start = 0)
        : RunAnalysis(analysis), RunText(std::move(text)), Start(start) {}

    ScriptAnalysis RunAnalysis;
    std::u16string RunText;
    // Where the run begins in its line (UTF-16 units).
    int Start = 0;
};

} // namespace cf
