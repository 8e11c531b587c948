/*
 * Validates printer addresses, whether typed or found on the PC's ports. is_printer_address strips
 * an optional scheme and port, then requires exactly four dot-separated decimal groups.
 * printer_address_problem trims the text and words the refusal. sort_port_addresses splits
 * discovered addresses into usable ones and skipped ones; each skipped address gets its reason
 * from port_address_fault, and skipped_port_text formats that reason.
 */
#include "user_list/printer_address.h"

#include <algorithm>

#include "common/outside_text.h"
#include "common/text.h"

namespace user_list {

namespace {

// A decimal number of 1 to `digits` digits, without a leading zero unless it is "0", at most `max`.
bool is_number_up_to(std::string_view text, std::size_t digits, unsigned max) {
    // The digit bound keeps value small: five digits reach at most 99999, which an unsigned holds.
    if (text.empty() || text.size() > digits) return false;
    if (text.size() > 1 && text.front() == '0') return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max;
}

// Why a port's address (four groups of digits, as discovery keeps them) is not taken.
std::string port_address_fault(std::string_view text) {
    bool too_large = false;
    while (!text.empty()) {
        const std::string_view group = text.substr(0, text.find('.'));
        if (group.size() > 1 && group.front() == '0') return "앞에 0이 붙은 숫자(8진수로 읽힘)";
        // Only an all-digit group of one to three digits above 255, such as "300", counts as too
        // large. "1000" is four digits and gets the format reason instead.
        too_large = too_large || (!group.empty() && group.size() <= 3 && !is_number_up_to(group, 3, 255) &&
                                  group.find_first_not_of("0123456789") == std::string_view::npos);
        text.remove_prefix(std::min(text.size(), group.size() + 1));
    }
    return too_large ? "255보다 큰 숫자" : "IPv4 주소 형식이 아님";
}

}  // namespace

bool is_printer_address(std::string_view text) {
    if (text.starts_with("http://")) {
        text.remove_prefix(7);
    } else if (text.starts_with("https://")) {
        text.remove_prefix(8);
    }
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        // "0" passes the number test, so it is refused separately. An empty port after ":" and a
        // port such as "080" fail the number test.
        if (!is_number_up_to(port, 5, 65535) || port == "0") return false;
        text = text.substr(0, colon);
    }
    for (int group = 0; group < 4; ++group) {
        const std::size_t dot = text.find('.');
        const bool last = group == 3;
        // Groups one to three must end in a dot and group four must not. "1.2.3" therefore fails
        // at its third group, and "1.2.3.4.5" fails at its fourth.
        if ((dot == std::string_view::npos) != last) return false;
        if (!is_number_up_to(text.substr(0, dot), 3, 255)) return false;
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return true;
}

std::optional<std::string> printer_address_problem(std::string_view text) {
    const std::string trimmed = common::trim(text);
    if (is_printer_address(trimmed)) return std::nullopt;
    return "IP 주소 형식이 아닙니다: " + trimmed;
}

PortAddresses sort_port_addresses(const std::vector<std::string>& found) {
    PortAddresses sorted;
    for (const std::string& address : found) {
        if (is_printer_address(address)) {
            sorted.usable.push_back(address);
        } else {
            sorted.skipped.push_back({address, port_address_fault(address)});
        }
    }
    return sorted;
}

std::string skipped_port_text(const PortAddresses::Skipped& skipped) {
    return "주의: 프린터 포트 주소를 건너뜀: " + common::outside_text(skipped.address) + " (" +
           skipped.reason + ")";
}

}  // namespace user_list
