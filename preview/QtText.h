// Conversions between the program's 8-bit ANSI and UTF-16 texts and QString.
#pragma once

#include <QString>

#include <string>

namespace cf {

QString AnsiToQString(const std::string& text);
std::string QStringToAnsi(const QString& text);
QString WideToQString(const std::u16string& text);
std::u16string QStringToWide(const QString& text);
// A host path (UTF-8 bytes) and back.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);
// The Qt name filters (";;"-separated) of a "Description|pattern|..." filter text.
QString QtNameFilters(const std::string& filter);

} // namespace cf
