#include "platform/privileges.h"

#ifndef _WIN32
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

}  // namespace platform
