#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace user_list {

// Whether `text` is a printer's address as this program takes one typed: a dotted IPv4 address,
// each of its four numbers 0–255 written without leading zeros, optionally ":port" (1–65535).
// It becomes the host of the printer's URL, so nothing else may get into it: no name, no path,
// no user part, no second address. Leading zeros are refused because a browser reads them as
// octal ("010" is 8), which would send the administrator's password to another host.
bool is_printer_address(std::string_view text);

// Why `text` (trimmed) is not one, as the dialog and the console program say it; nothing when it is.
std::optional<std::string> printer_address_problem(std::string_view text);

}  // namespace user_list
