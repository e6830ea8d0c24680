// The record line's character set.
#pragma once

#include "platform/TerminalText.h" // PrintableForTerminal, for the paths of records

#include <string>
#include <string_view>

namespace cf {

class TextModeFile;

// The record line of a file (ReadRecordLine) in the system ANSI code page. A calling
// application on Windows writes its ANSI code page, for Romanian 1250: when the ANSI code page
// here is UTF-8 and the line is not valid UTF-8, it is read as code page 1250. A valid UTF-8
// line, and every line under a locale with an 8-bit code set of its own, stay as they are. UTF-8
// text comes out in normalization form C, so that a letter written decomposed (T + U+0326) is
// the one letter the fonts draw (U+021A). A line cut at the buffer's end (`cut`) that ends
// inside a letter loses that incomplete letter and keeps its encoding.
std::string ReadRecordText(TextModeFile& file);
std::string DecodeRecordLine(std::string line, bool cut = false);

// The number of bytes at the end of the text that begin a UTF-8 sequence and do not complete
// it (0 when the text ends with a whole letter).
std::size_t IncompleteTail(std::string_view text);

bool IsValidUtf8(std::string_view text);

} // namespace cf
