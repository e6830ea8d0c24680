// The library's error queue turned into the framework's exception.
#include "pdf/crypto/detail/OpenSsl.h"

#include <openssl/err.h>

#include "platform/Exception.h"

namespace cf::ssl {

std::string TakeError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "error " + std::to_string(ERR_GET_REASON(code));
}

void Fail(const std::string& what) {
    throw Exception(what + ": " + TakeError());
}

} // namespace cf::ssl
