#pragma once

#include <optional>
#include <vector>

#include "automation/registration.h"

namespace automation {

// The installed browsers looked for, in order of preference: on Windows the standard install
// locations of Edge and Chrome; elsewhere the usual Linux paths (for development and tests).
const std::vector<SystemBrowser>& system_browser_candidates();

// The first candidate whose path exists; only existence is tested.
std::optional<SystemBrowser> first_existing_browser(const std::vector<SystemBrowser>& candidates);

}  // namespace automation
