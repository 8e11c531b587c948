#include "browser/protocol/launch_args.h"

#include "common/text.h"
#include "platform/privileges.h"

namespace browser::protocol {

std::vector<std::string> launch_args(const LaunchOptions& options, const std::filesystem::path& profile) {
    std::vector<std::string> args{
        "--user-data-dir=" + common::path_to_utf8(profile),
        "--remote-debugging-pipe",
    };
    if (options.headless) args.emplace_back("--headless");
    for (const char* flag :
         {"--no-first-run", "--no-default-browser-check", "--disable-background-networking",
          "--disable-component-update", "--disable-sync", "--disable-extensions", "--disable-default-apps",
          "--disable-breakpad", "--disable-background-timer-throttling",
          "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
          "--disable-hang-monitor", "--disable-popup-blocking", "--password-store=basic",
          "--no-service-autorun", "--edge-skip-compat-layer-relaunch",
          // The run visits the printer alone: a system proxy that does not exempt its LAN address
          // would get the admin pages.
          "--no-proxy-server"}) {
        args.emplace_back(flag);
    }
    if (!options.trusted_public_keys.empty()) {
        // Chromium takes these only with --user-data-dir, which every launch has.
        std::string keys;
        for (const std::string& key : options.trusted_public_keys) {
            if (!keys.empty()) keys += ',';
            keys += key;
        }
        args.push_back("--ignore-certificate-errors-spki-list=" + keys);
    }
#ifdef _WIN32
    // Started from an elevated program, Chrome would otherwise relaunch itself unelevated, and
    // the new process has none of our pipes.
    args.emplace_back("--do-not-de-elevate");
#endif
#ifdef __linux__
    // Chromium refuses to start as root without it.
    if (platform::running_as_root()) args.emplace_back("--no-sandbox");
#endif
    // No window of its own: the run's context opens the one window a shown browser has.
    args.emplace_back("--no-startup-window");
    return args;
}

}  // namespace browser::protocol
