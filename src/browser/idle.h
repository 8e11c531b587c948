#pragma once

#include <functional>

namespace browser {

// Called on the waiting thread at least every 50 ms (in practice every 30 ms) while any
// browser call blocks, so that a front end running on that thread can keep repainting. It is
// never called on the layer's reader threads, nor with a lock held, so it may do anything but
// call into the browser layer again. Pass nullptr to remove it.
void set_idle_hook(std::function<void()> hook);

}  // namespace browser
