#pragma once

#include <functional>

namespace browser {

// Called on the waiting thread at least every 50 ms while any browser call blocks, so that a
// front end running on that thread can keep repainting. Pass nullptr to remove it.
void set_idle_hook(std::function<void()> hook);

}  // namespace browser
