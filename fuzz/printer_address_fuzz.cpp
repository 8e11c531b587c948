// The printer's address as a person types it (user_list/printer_address.h): the check agrees
// with a plain reading of what it promises, written here apart from its code, for the typed
// text, the trimmed text the dialog checks and a port's address that discovery found.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "user_list/printer_address.h"

namespace {

// What may stand before the address and is not part of the host: the scheme, as typed.
constexpr std::array<std::string_view, 2> accepted_prefixes{"http://", "https://"};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1))
        parts.push_back(text.substr(0, at));
    parts.push_back(text);
    return parts;
}

// A number as a browser reads it back the same: decimal digits only, no leading zero, no sign.
std::optional<unsigned long> canonical_number(std::string_view text) {
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || std::to_string(value) != text) return std::nullopt;
    return value;
}

// A dotted IPv4 address, each of its four numbers at most 255, then optionally ":port", 1–65535.
bool reference_accepts(std::string_view text) {
    for (const std::string_view prefix : accepted_prefixes) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            break;
        }
    }
    const std::vector<std::string_view> host_and_port = split(text, ':');
    if (host_and_port.size() > 2) return false;
    if (host_and_port.size() == 2) {
        const std::optional<unsigned long> port = canonical_number(host_and_port[1]);
        if (!port || *port == 0 || *port > 65535) return false;
    }
    const std::vector<std::string_view> groups = split(host_and_port[0], '.');
    if (groups.size() != 4) return false;
    for (const std::string_view group : groups) {
        const std::optional<unsigned long> number = canonical_number(group);
        if (!number || *number > 255) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool accepted = reference_accepts(text);
    fuzz::require(user_list::is_printer_address(text) == accepted, "the check agrees with the reference",
                  text);
    fuzz::require(
        user_list::printer_address_problem(text).has_value() != reference_accepts(common::trim(text)),
        "a problem exactly when the trimmed text is no address", text);
    const user_list::PortAddresses sorted = user_list::sort_port_addresses({text});
    fuzz::require(
        sorted.usable.size() == (accepted ? 1u : 0u) && sorted.skipped.size() == (accepted ? 0u : 1u),
        "a port's address is offered exactly when it would be taken typed", text);
    return 0;
}
