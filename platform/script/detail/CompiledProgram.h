// The result of compiling a script: its functions, main block and script variables.
#pragma once

#include "platform/script/detail/FunctionDef.h"
#include "platform/script/detail/ScriptType.h"

#include <memory>
#include <string>
#include <vector>

namespace cf::detail {

struct CompiledProgram {
    struct Global {
        std::string Name;
        ScriptType Type = ScriptType::Variant;
    };

    std::vector<std::shared_ptr<const FunctionDef>> Functions;
    // Null when the text has no main block.
    std::shared_ptr<const FunctionDef> Main;
    // Variables declared directly in the main block; they live in the script.
    std::vector<Global> Globals;
};

} // namespace cf::detail
