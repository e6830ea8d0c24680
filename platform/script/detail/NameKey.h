// Lookup keys of script names: identifiers compare without regard to ASCII letter case.
#pragma once

#include <string>
#include <string_view>

namespace cf::detail {

std::string NameKey(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

} // namespace cf::detail
