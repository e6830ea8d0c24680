// Text made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace cf {

// The text with every control character (C0, DEL and, in UTF-8 text, C1) shown escaped, as
// "\x1B" (C1: "\u009B"), so that a name taken from a record or a path given by a caller cannot
// drive the terminal it is printed on. With keepLineBreaks, "\n" and "\r\n" stay line breaks.
std::string PrintableForTerminal(std::string_view text, bool keepLineBreaks = false);

} // namespace cf
