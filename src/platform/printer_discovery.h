#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How long the system's printer list may take (PowerShell; lpstat elsewhere). The window is not
// shown before it: a PowerShell that hangs (a policy, a broken print spooler) ends, with what it
// started, after this, and the list is empty.
inline constexpr std::chrono::seconds printer_discovery_time_limit{15};

// The IPv4 addresses of the printer ports installed on this PC, without repeats, in character
// order. Never fails: anything that goes wrong gives the empty list.
std::vector<std::string> get_installed_printer_ips();
// The same within another time limit.
std::vector<std::string> get_installed_printer_ips_within(std::chrono::milliseconds time_limit);

// The steps below it, open for tests.

// Decodes raw program output as UTF-8 (bytes that do not decode are dropped), keeps the lines
// that are wholly an address of four groups of one to three digits once trimmed, and returns
// them without repeats in character order.
std::vector<std::string> printer_ips_from_output(std::string_view raw_output);

// The host of each network device URI in `lpstat -v` output ("device for Q: socket://H:9100"),
// one a line, for printer_ips_from_output.
std::string device_hosts_from_lpstat(std::string_view lpstat_output);

#ifdef _WIN32
// The PowerShell that discovery runs: the one in the system folder, by its full path, never one
// found by name (a search would also look in the current folder). Empty if the folder is unknown.
std::filesystem::path system_powershell();
#endif

}  // namespace platform
