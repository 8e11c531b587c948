#include "user_list/formula_guard.h"

#include <algorithm>
#include <array>

namespace user_list {

namespace {

constexpr std::array<std::string_view, 10> formula_starts = {
    "=", "+", "-", "@", "\t", "\r", "\uFF1D", "\uFF0B", "\uFF0D", "\uFF20",
};

}  // namespace

bool starts_like_formula(std::string_view field) {
    for (std::string_view start : formula_starts)
        if (field.starts_with(start)) return true;
    return false;
}

namespace {

// Apostrophes and then a formula's start: what the reader takes one guard off.
bool guarded_or_formula(std::string_view field) {
    const std::size_t apostrophes = std::min(field.find_first_not_of('\''), field.size());
    return starts_like_formula(field.substr(apostrophes));
}

}  // namespace

std::string with_formula_guard(std::string_view field) {
    return guarded_or_formula(field) ? '\'' + std::string(field) : std::string(field);
}

std::string without_formula_guard(std::string_view field) {
    if (field.starts_with('\'') && guarded_or_formula(field.substr(1))) field.remove_prefix(1);
    return std::string(field);
}

}  // namespace user_list
