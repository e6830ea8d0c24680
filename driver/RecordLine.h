// The record line: reading it, splitting it into fields, and quoting a field as a script literal.
#pragma once

#include <string>

namespace cf {

class TextModeFile;

inline constexpr size_t kRecordBufferSize = 10240;

// The first line of the file, control bytes and spaces trimmed from both ends (may be empty).
std::string ReadRecordLine(TextModeFile& file);
// 1 plus the number of separators.
int CountFields(const std::string& text, char separator);
// Field k (1-based); empty beyond the last field.
std::string FieldAt(const std::string& text, char separator, int k);
// The field as a double-quoted script literal that evaluates back to the printable field.
std::string QuoteField(const std::string& field);
// The text, or a single space when it is empty.
std::string BlankIfEmpty(const std::string& text);

} // namespace cf
