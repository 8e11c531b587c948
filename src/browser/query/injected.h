#pragma once

#include <string_view>

namespace browser::detail {

// js/injected.js, embedded at build time: the code that runs in our isolated world of each frame.
extern const std::string_view injected_js;

}  // namespace browser::detail
