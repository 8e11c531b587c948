#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "browser/options.h"

namespace browser::protocol {

// The browser's command line (without the program): a private profile, the pipe transport,
// and the switches that keep a fresh profile quiet (no first-run UI, no background traffic,
// no throttling of the page we drive). It opens no window of its own (--no-startup-window): a
// shown browser then has only the window of the context the run opens, and no empty one beside it.
std::vector<std::string> launch_args(const LaunchOptions& options, const std::filesystem::path& profile);

}  // namespace browser::protocol
