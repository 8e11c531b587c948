#pragma once

// A row of a case table that names itself, so that GoogleTest lists and prints the case by its
// name instead of a dump of its bytes:
//
//   struct SweepCase : test_support::NamedCase {
//       bool (*make)(const fs::path& base);
//   };
//   INSTANTIATE_TEST_SUITE_P(Cases, Sweeping, testing::Values(SweepCase{"a_link", make_link}),
//                            test_support::case_name);

#include <concepts>
#include <ostream>
#include <string>

namespace test_support {

struct NamedCase {
    std::string name;  // a test name's last part: letters, digits and '_'
};

// Found by argument-dependent lookup, since a case's base makes this namespace its own too. A
// template, so that it matches as exactly as GoogleTest's own fallback and wins as the more
// constrained one.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The test-name generator for INSTANTIATE_TEST_SUITE_P: the case's own name.
inline constexpr auto case_name = [](const auto& info) { return info.param.name; };

}  // namespace test_support
