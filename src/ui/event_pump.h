#pragma once

namespace ui {

// Lets the window repaint and lay out while the event thread is busy with a run. User input stays
// queued: the window takes none during a run.
void process_non_input_events();

}  // namespace ui
