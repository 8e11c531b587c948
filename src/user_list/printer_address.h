#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace user_list {

// Whether `text` is a printer's address as this program takes one typed: a dotted IPv4 address,
// each of its four numbers 0–255 written without leading zeros, optionally ":port" (1–65535), and
// optionally "http://" or "https://" before it (none means http).
// It becomes the host of the printer's URL, so nothing else may get into it: no name, no path,
// no user part, no second address. Leading zeros are refused because a browser reads them as
// octal ("010" is 8), which would send the administrator's password to another host.
bool is_printer_address(std::string_view text);

// Why `text` (trimmed) is not one, as the dialog and the console program say it; nothing when it is.
std::optional<std::string> printer_address_problem(std::string_view text);

// The addresses of the PC's printer ports, as a run may be given them: those this program would
// take typed (is_printer_address), and the others with why each is left out.
struct PortAddresses {
    struct Skipped {
        std::string address;
        std::string reason;  // "앞에 0이 붙은 숫자(8진수로 읽힘)", "255보다 큰 숫자", …
    };
    std::vector<std::string> usable;
    std::vector<Skipped> skipped;
};
PortAddresses sort_port_addresses(const std::vector<std::string>& found);

// "주의: 프린터 포트 주소를 건너뜀: {address} ({reason})".
std::string skipped_port_text(const PortAddresses::Skipped& skipped);

}  // namespace user_list
