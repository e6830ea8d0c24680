// A compiled script function, or the main block: its signature and body.
#pragma once

#include "platform/script/detail/AstNode.h"
#include "platform/script/detail/FunctionSignature.h"

#include <cstddef>
#include <memory>

namespace cf::detail {

struct FunctionDef {
    FunctionSignature Signature;
    // A Block node.
    std::unique_ptr<AstNode> Body;
    // Slots of the frame: the parameters first, then every local variable of the body.
    std::size_t SlotCount = 0;
    // Statements directly in the body.
    std::size_t StatementCount() const { return Body ? Body->Children.size() : 0; }
};

} // namespace cf::detail
