#pragma once

namespace ui {

// Let the window repaint and lay out while its thread is busy (a slow printer discovery). User
// input stays queued, so that a log line written by a button's own handler cannot start another.
void process_non_input_events();

}  // namespace ui
