// One name a script knows: a registered object, variable or function, or a compiled function.
#pragma once

#include "platform/script/detail/FunctionDef.h"
#include "platform/script/detail/FunctionSignature.h"
#include "platform/script/detail/ScriptType.h"

#include "platform/Variant.h"
#include "platform/script/TfsMacroArgs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cf::detail {

struct ScriptItem {
    enum class Kind { Object, Variable, Function, ScriptFunction };

    Kind ItemKind = Kind::Variable;
    std::string Name;
    std::string Key;
    // Object.
    void* Handle = nullptr;
    // Variable.
    std::string TypeName;
    ScriptType Type = ScriptType::Variant;
    Variant Value;
    // Function and ScriptFunction.
    FunctionSignature Signature;
    std::function<Variant(std::vector<Variant>&)> Callback;
    std::function<Variant(TfsMacroArgs&)> MacroCallback;
    std::shared_ptr<const FunctionDef> Definition;

    bool IsCallable() const {
        return ItemKind == Kind::Function || ItemKind == Kind::ScriptFunction;
    }
};

} // namespace cf::detail
