#include "browser/launch_args.h"

#include <fstream>
#include <sstream>

namespace browser::detail {

std::vector<std::string> launch_args(const LaunchOptions& options, const std::filesystem::path& profile) {
    std::vector<std::string> args{
        "--user-data-dir=" + profile.string(),
        "--remote-debugging-pipe",
    };
    if (options.headless) args.emplace_back("--headless");
    for (const char* flag :
         {"--no-first-run", "--no-default-browser-check", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--disable-extensions", "--disable-default-apps",
          "--disable-breakpad", "--disable-background-timer-throttling",
          "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
          "--disable-hang-monitor", "--disable-popup-blocking", "--password-store=basic",
          "--no-service-autorun", "--edge-skip-compat-layer-relaunch"}) {
        args.emplace_back(flag);
    }
    if (running_as_root_on_linux()) args.emplace_back("--no-sandbox");
    args.emplace_back("about:blank");
    return args;
}

bool running_as_root_on_linux() {
    // Read from /proc rather than calling geteuid(), so this file stays free of OS headers and
    // builds for Windows as it is (where the file does not exist).
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Uid:", 0) != 0) continue;
        std::istringstream fields(line.substr(4));
        long real = -1, effective = -1;
        fields >> real >> effective;
        return effective == 0;
    }
    return false;
}

}  // namespace browser::detail
