// The FreeType error check: a failing call becomes a framework error naming the call.
#include "platform/FreeTypeHandles.h"

#include "platform/Exception.h"

#include <string>

namespace cf {

void FtCheck(FT_Error error, const char* call) {
    if (error == 0) return;
    const char* text = FT_Error_String(error);
    std::string message = std::string(call) + " failed: FreeType error " + std::to_string(error);
    if (text) message += std::string(" (") + text + ")";
    throw Exception(message);
}

} // namespace cf
