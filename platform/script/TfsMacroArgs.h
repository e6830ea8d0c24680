// Arguments handed to a macro function: each one's source text, and its value on demand.
#pragma once

#include "platform/Variant.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cf {

// A macro function (declared with "macrofunction") receives its arguments unevaluated: the
// callback decides which of them to evaluate, and when. Value(i) evaluates argument i in the
// caller's context each time it is called; Text(i) is the argument as written in the script
// (for an omitted argument, its default as written in the declaration). Valid only during the
// callback.
class TfsMacroArgs {
public:
    TfsMacroArgs(std::vector<std::string> texts, std::function<Variant(std::size_t)> evaluate)
        : m_texts(std::move(texts)), m_evaluate(std::move(evaluate)) {}

    std::size_t Count() const { return m_texts.size(); }
    const std::string& Text(std::size_t index) const;
    Variant Value(std::size_t index) const;

private:
    std::vector<std::string> m_texts;
    std::function<Variant(std::size_t)> m_evaluate;
};

} // namespace cf
