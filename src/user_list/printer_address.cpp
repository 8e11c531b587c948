#include "user_list/printer_address.h"

#include "common/text.h"

namespace user_list {

namespace {

// A decimal number of 1 to `digits` digits, without a leading zero unless it is "0", at most `max`.
bool is_number_up_to(std::string_view text, std::size_t digits, unsigned max) {
    if (text.empty() || text.size() > digits) return false;
    if (text.size() > 1 && text.front() == '0') return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= max;
}

}  // namespace

bool is_printer_address(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        if (!is_number_up_to(port, 5, 65535) || port == "0") return false;
        text = text.substr(0, colon);
    }
    for (int group = 0; group < 4; ++group) {
        const std::size_t dot = text.find('.');
        const bool last = group == 3;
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

}  // namespace user_list
