#pragma once

namespace ui {

// Let the window repaint and lay out while the event thread is busy. Outside a run, user input
// stays queued, so that a log line written by a button's own handler cannot start another one.
void process_non_input_events();

// The same, user input included: during a run, when everything but the stop button and the
// window's close request is disabled, so that those two are heard and the rest is dropped.
void process_all_events();

}  // namespace ui
