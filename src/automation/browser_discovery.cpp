#include "automation/browser_discovery.h"

#include <system_error>

namespace automation {

const std::vector<SystemBrowser>& system_browser_candidates() {
#ifdef _WIN32
    // Edge before Chrome; Edge's "(x86)" folder first, Chrome's last.
    static const std::vector<SystemBrowser> table = {
        {"edge", LR"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)"},
        {"edge", LR"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)"},
        {"chrome", LR"(C:\Program Files\Google\Chrome\Application\chrome.exe)"},
        {"chrome", LR"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)"},
    };
#else
    static const std::vector<SystemBrowser> table = {
        {"edge", "/usr/bin/microsoft-edge-stable"},  {"edge", "/usr/bin/microsoft-edge"},
        {"chrome", "/usr/bin/google-chrome-stable"}, {"chrome", "/usr/bin/google-chrome"},
        {"chromium", "/usr/bin/chromium"},           {"chromium", "/usr/bin/chromium-browser"},
    };
#endif
    return table;
}

std::optional<SystemBrowser> first_existing_browser(const std::vector<SystemBrowser>& candidates) {
    for (const SystemBrowser& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(candidate.path, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<SystemBrowser> find_system_browser() {
    return first_existing_browser(system_browser_candidates());
}

}  // namespace automation
