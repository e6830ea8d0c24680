// One parameter of a script or registered function.
#pragma once

#include "platform/script/detail/ScriptType.h"

#include "platform/Variant.h"

#include <string>

namespace cf::detail {

struct ParamInfo {
    std::string Name;
    ScriptType Type = ScriptType::Variant;
    bool HasDefault = false;
    Variant Default;
    // The default as written in the declaration (what a macro function sees for it).
    std::string DefaultText;
};

} // namespace cf::detail
