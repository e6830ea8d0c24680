// Maps the program's Windows drive paths onto the host file system.
#pragma once

#include <string>

namespace cf {

// "C:\FIR\N" becomes $CONSENTFORM_DRIVE_C/FIR/N ("/" when the variable is unset); backslashes
// become slashes. A path without a drive is only converted.
std::string MapDrivePath(const std::string& windowsPath);

bool DirectoryExists(const std::string& windowsPath);
// Creates one directory level; false when it could not be created.
bool CreateDir(const std::string& windowsPath);

} // namespace cf
