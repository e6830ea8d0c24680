// Formatting values by a memo's display format.
#pragma once

#include "platform/Variant.h"
#include "report/TfrxFormat.h"

#include <optional>
#include <string>

namespace cf {

// The formatted text (8-bit), or nothing when the value does not fit the format.
std::optional<std::string> FormatValue(const Variant& value, const TfrxFormat& format);

// Parses an inline format: its first letter chooses the kind, the rest is the format string.
TfrxFormat ParseInlineFormat(const std::string& text);

} // namespace cf
