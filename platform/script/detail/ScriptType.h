// The value types a script declares for variables, parameters and function results.
#pragma once

#include "platform/Variant.h"

#include <optional>
#include <string_view>

namespace cf::detail {

// Variant takes any value unchanged; the others convert what is stored into them.
enum class ScriptType { Variant, Int, Double, String, Bool, Void };

// The type named by a script type name ("int", "String", ...; letter case ignored), or none.
std::optional<ScriptType> ParseScriptType(std::string_view name);

// The type of a registered variable: a known name, else Variant (object types such as TfrxView).
ScriptType RegisteredType(std::string_view typeName);

// The value a variable of the type holds before anything is stored in it.
Variant DefaultValue(ScriptType type);

// The value converted for storing in a variable of the type; raises cf::Exception when the value
// does not convert.
Variant ConvertTo(ScriptType type, const Variant& value);

} // namespace cf::detail
