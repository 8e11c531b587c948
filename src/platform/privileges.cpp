#include "platform/privileges.h"

#ifdef _WIN32
#include <system_error>
#include <vector>

#include "platform/win_token.h"
#else
#include <unistd.h>
#endif

namespace platform {

bool running_as_root() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

bool running_elevated() {
#ifdef _WIN32
    try {
        const std::vector<char> elevation = win::own_token_information(TokenElevation);
        return elevation.size() >= sizeof(TOKEN_ELEVATION) &&
               reinterpret_cast<const TOKEN_ELEVATION*>(elevation.data())->TokenIsElevated != 0;
    } catch (const std::system_error&) {
        // A token that cannot be read tells nothing; the browser's own failure is reported anyway.
        return false;
    }
#else
    return false;
#endif
}

}  // namespace platform
