#pragma once

#include <string>
#include <vector>

namespace common {

// One e-mail scan destination: the display name and the address, both UTF-8.
struct UserEntry {
    std::string name;
    std::string email;

    bool operator==(const UserEntry&) const = default;
};

using UserList = std::vector<UserEntry>;

}  // namespace common
