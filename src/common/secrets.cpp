#include "common/secrets.h"

namespace common {

void wipe(std::string& secret) {
    // Through a volatile pointer: stores to a string about to be emptied may be dropped otherwise.
    volatile char* chars = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) chars[i] = '\0';
    secret.clear();
}

}  // namespace common
