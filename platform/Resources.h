// The resource-text table: general texts in Romanian, export texts in English, by key.
#pragma once

#include <initializer_list>
#include <string>

namespace cf {

// The text of a resource key (8-bit ANSI); a key that is not in the table is returned as itself.
std::string frxGet(const std::string& key);
inline std::string frxGet(int key) { return frxGet(std::to_string(key)); }

// Replaces each "%s" or "%d" of a resource text, in order, by the next argument.
std::string FormatText(const std::string& format, std::initializer_list<std::string> args);

} // namespace cf
