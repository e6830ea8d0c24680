// Runs compiled script functions and the main block over the names of a script.
#pragma once

#include "platform/script/detail/AstNode.h"
#include "platform/script/detail/FunctionDef.h"
#include "platform/script/detail/ScriptItem.h"

#include "platform/Variant.h"

#include <vector>

namespace cf {
class TfsScript;
}

namespace cf::detail {

class Evaluator {
public:
    // Names are looked up in the script (then its parents).
    explicit Evaluator(TfsScript& script) : m_script(script) {}

    // Runs a function with arguments already checked and completed with defaults.
    Variant Call(const FunctionDef& function, std::vector<Variant>& args);

    // Calls a script or registered function item with the values given (defaults added).
    static Variant CallItem(TfsScript& owner, const ScriptItem& item, std::vector<Variant> args);

private:
    enum class Flow { Normal, Return };
    struct Frame {
        std::vector<Variant> Slots;
        Variant Result;
    };

    Flow Exec(const AstNode& node, Frame& frame);
    Variant Eval(const AstNode& node, Frame& frame);
    Variant EvalName(const AstNode& node);
    Variant EvalMember(const AstNode& node);
    Variant EvalCall(const AstNode& node, Frame& frame);
    void Store(const AstNode& target, const Variant& value, Frame& frame);

    TfsScript& m_script;
};

} // namespace cf::detail
