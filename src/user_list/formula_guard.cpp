#include "user_list/formula_guard.h"

#include <algorithm>
#include <array>

namespace user_list {

namespace {

constexpr std::array<std::string_view, 10> formula_starts = {
    "=", "+", "-", "@", "\t", "\r", "\uFF1D", "\uFF0B", "\uFF0D", "\uFF20",
};

}  // namespace

bool needs_formula_guard(std::string_view field) {
    // Apostrophes first too: the reader would take the first of them for a guard and drop it.
    const std::size_t start = field.find_first_not_of('\'');
    return start != std::string_view::npos && starts_like_formula(field.substr(start));
}

bool starts_like_formula(std::string_view field) {
    for (std::string_view start : formula_starts)
        if (field.starts_with(start)) return true;
    return false;
}

std::string with_formula_guard(std::string_view field) {
    std::string guarded(needs_formula_guard(field) ? "'" : "");
    guarded += field;
    return guarded;
}

std::string without_formula_guard(std::string_view field) {
    if (field.starts_with('\'') && needs_formula_guard(field.substr(1))) field.remove_prefix(1);
    return std::string(field);
}

}  // namespace user_list
