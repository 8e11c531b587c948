#pragma once

#include <string_view>

namespace browser::protocol {

// js/injected.js, embedded at build time: the code that runs in our isolated world of each frame.
extern const std::string_view injected_js;

}  // namespace browser::protocol
