#include "automation/registration.h"

#include <stdexcept>

namespace automation {

// Placeholder until the run is built.
std::optional<SystemBrowser> find_system_browser() { return std::nullopt; }

void run_register(const std::string&, const std::string&, const std::string&, const common::UserList&, bool,
                  common::UILogger&) {
    throw std::runtime_error("not built yet");
}

}  // namespace automation
