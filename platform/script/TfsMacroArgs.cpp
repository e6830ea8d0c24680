// Lazy evaluation of macro function arguments.
#include "platform/script/TfsMacroArgs.h"

#include "platform/Exception.h"

namespace cf {

const std::string& TfsMacroArgs::Text(std::size_t index) const {
    if (index >= m_texts.size()) throw Exception("List index out of bounds");
    return m_texts[index];
}

Variant TfsMacroArgs::Value(std::size_t index) const {
    if (index >= m_texts.size()) throw Exception("List index out of bounds");
    // Bounds are checked here, so the callback only ever gets indexes below Count(); each call
    // evaluates the argument anew.
    return m_evaluate(index);
}

} // namespace cf
