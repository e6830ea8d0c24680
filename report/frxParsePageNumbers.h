// Page selection text ("1,3,5-12") to a list of page numbers.
#pragma once

#include <string>
#include <vector>

namespace cf {

// Fills `list` with page numbers as decimal text; an empty text leaves it empty (all pages).
// An empty or invalid number raises cf::Exception "'%s' is not a valid integer value".
void frxParsePageNumbers(const std::string& text, std::vector<std::string>& list, int pageCount);

// The framework's strict integer conversion.
int StrToInt(const std::string& text);

} // namespace cf
