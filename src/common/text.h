#pragma once

#include <string>
#include <string_view>

namespace common {

// `text` without leading and trailing white space: ASCII white space and the Unicode spaces a
// Korean keyboard or a pasted address can bring (no-break space, ideographic space, …).
std::string trim(std::string_view text);

}  // namespace common
