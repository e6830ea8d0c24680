// Unicode normalization of text read from outside the program.
#pragma once

#include <string>
#include <string_view>

namespace cf {

// The UTF-8 text in normalization form C: a letter and the marks that combine with it become
// the one precomposed letter where Unicode has it (T + U+0326 gives U+021A). Text that is not
// valid UTF-8 is returned unchanged.
std::string ToNfc(std::string_view utf8);

} // namespace cf
