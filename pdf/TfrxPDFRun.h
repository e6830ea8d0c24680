// One run of a text line with one script and one bidi level, as itemizing cut it.
#pragma once

#include "platform/Shaper.h"

#include <string>
#include <utility>

namespace cf {

class TfrxPDFRun {
public:
    TfrxPDFRun(std::u16string text, const ScriptAnalysis& analysis)
        : RunAnalysis(analysis), RunText(std::move(text)) {}

    ScriptAnalysis RunAnalysis;
    std::u16string RunText;
};

} // namespace cf
