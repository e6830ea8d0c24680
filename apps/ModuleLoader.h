// The batch front end's modules: shared objects it loads the first time a file needs what they
// hold, so that a run which does not need them neither loads nor relocates them.
#pragma once

#include <string>

namespace cf {

// Opens the module `name`, beside the program (the build folder) or else in the library folder of
// the installation (relative to the program's folder), and gives the address of its entry point
// `entry` (a C name). The module stays loaded to the end of the process. Raises cf::Exception
// "Cannot load the <what> <name>" with the reason when neither folder has a module that loads.
void* LoadModuleEntry(const char* name, const char* entry, const std::string& what);

} // namespace cf
