// Name, parameters and kind of a callable: what a call is checked against.
#pragma once

#include "platform/script/detail/ParamInfo.h"
#include "platform/script/detail/ScriptType.h"

#include <cstddef>
#include <string>
#include <vector>

namespace cf::detail {

struct FunctionSignature {
    std::string Name;
    std::vector<ParamInfo> Params;
    ScriptType Result = ScriptType::Variant;
    // A macro function gets its arguments unevaluated.
    bool IsMacro = false;
    // A procedure returns nothing (null when used as a value).
    bool IsProcedure = false;

    std::size_t MinArgs() const {
        std::size_t n = 0;
        while (n < Params.size() && !Params[n].HasDefault)
            ++n;
        return n;
    }
    std::size_t MaxArgs() const { return Params.size(); }
};

} // namespace cf::detail
