#pragma once

// Characters that show nothing of themselves, as a list copied from a web page or a word
// processor brings them: each case of the tests of invisible characters in a list.

#include <string>
#include <vector>

#include "support/named_case.h"

namespace test_support {

struct InvisibleCase : NamedCase {
    std::string character;  // UTF-8
    std::string code;       // as the refusal names it
};

inline const std::vector<InvisibleCase> invisible_cases = {
    {{"zero_width_space"}, "\u200B", "U+200B"},
    {{"zero_width_non_joiner"}, "\u200C", "U+200C"},
    {{"zero_width_joiner"}, "\u200D", "U+200D"},
    {{"word_joiner"}, "\u2060", "U+2060"},
    {{"invisible_plus"}, "\u2064", "U+2064"},
    {{"byte_order_mark"}, "\uFEFF", "U+FEFF"},
    {{"soft_hyphen"}, "\u00AD", "U+00AD"},
    {{"right_to_left_override"}, "\u202E", "U+202E"},
    {{"no_break_space"}, "\u00A0", "U+00A0"},
    {{"narrow_no_break_space"}, "\u202F", "U+202F"},
    {{"ideographic_space"}, "\u3000", "U+3000"},
    {{"hangul_choseong_filler"}, "\u115F", "U+115F"},
    {{"hangul_jungseong_filler"}, "\u1160", "U+1160"},
    {{"hangul_filler"}, "\u3164", "U+3164"},
    {{"halfwidth_hangul_filler"}, "\uFFA0", "U+FFA0"},
    {{"tag_letter"}, "\U000E0041", "U+E0041"},
};

}  // namespace test_support
