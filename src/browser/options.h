#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace browser {

// Time-outs are in milliseconds; 0 means no limit.
inline constexpr int default_timeout_ms = 30000;

enum class ElementState { attached, detached, visible, hidden };

struct WaitOptions {
    ElementState state = ElementState::visible;
    int timeout_ms = default_timeout_ms;
};

// Click, hover and check. A forced action skips the actionability checks (see Locator::click).
struct ClickOptions {
    bool force = false;
    int timeout_ms = default_timeout_ms;
};

// Every other call that waits for its element.
struct TimeoutOptions {
    int timeout_ms = default_timeout_ms;
};

struct LaunchOptions {
    std::filesystem::path executable;
    bool headless = true;
    // Variables of this program's environment the browser (and all it starts) is not given.
    std::vector<std::string> withheld_environment{};
};

}  // namespace browser
