#pragma once

#include <string>
#include <vector>

namespace ui {

// The IPv4 addresses of the printer ports installed on this PC, without repeats, in character
// order. Never fails: anything that goes wrong gives the empty list.
std::vector<std::string> get_installed_printer_ips();

}  // namespace ui
