// Script value types and the conversions made when a value is stored.
#include "platform/script/detail/ScriptType.h"

#include "platform/script/detail/NameKey.h"

namespace cf::detail {

// Linear search over the aliases, ignoring ASCII case. "Long" and "integer" both give Int, and
// "float" and "extended" give Double; any other word gives nullopt.
std::optional<ScriptType> ParseScriptType(std::string_view name) {
    struct Entry {
        std::string_view Name;
        ScriptType Type;
    };
    static constexpr Entry kTypes[] = {
        {"variant", ScriptType::Variant}, {"var", ScriptType::Variant},
        {"int", ScriptType::Int},         {"long", ScriptType::Int},
        {"integer", ScriptType::Int},     {"double", ScriptType::Double},
        {"float", ScriptType::Double},    {"extended", ScriptType::Double},
        {"string", ScriptType::String},   {"bool", ScriptType::Bool},
        {"boolean", ScriptType::Bool},    {"void", ScriptType::Void},
    };
    for (const Entry& e : kTypes)
        if (SameName(e.Name, name)) return e.Type;
    return std::nullopt;
}

// Void cannot hold a value, so it is treated like an unknown name and becomes Variant.
ScriptType RegisteredType(std::string_view typeName) {
    auto type = ParseScriptType(typeName);
    if (!type || *type == ScriptType::Void) return ScriptType::Variant;
    return *type;
}

// Variant and Void start as a default-constructed Variant.
Variant DefaultValue(ScriptType type) {
    switch (type) {
    case ScriptType::Int:
        return Variant(0);
    case ScriptType::Double:
        return Variant(0.0);
    case ScriptType::String:
        return Variant(std::string());
    case ScriptType::Bool:
        return Variant(false);
    case ScriptType::Variant:
    case ScriptType::Void:
        break;
    }
    return Variant();
}

Variant ConvertTo(ScriptType type, const Variant& value) {
    switch (type) {
    case ScriptType::Int:
        return Variant(value.AsInt());
    case ScriptType::Double:
        return Variant(value.AsDouble());
    case ScriptType::String:
        // Wide text stays wide; everything else becomes 8-bit text.
        if (value.IsString()) return value;
        return Variant(value.AsAnsi());
    case ScriptType::Bool:
        return Variant(value.AsBool());
    case ScriptType::Void:
        // Storing into a void target discards the value.
        return Variant();
    case ScriptType::Variant:
        break;
    }
    // Variant stores the value unchanged, of whatever kind.
    return value;
}

} // namespace cf::detail
