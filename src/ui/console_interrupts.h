#pragma once

#include <functional>
#include <memory>

#include "platform/interrupts.h"

class QWidget;

namespace ui {

// Ctrl+C or Ctrl+Break in the console the window was started from (SIGINT, SIGTERM on Linux)
// closes the window as its close button does: during a run, once the current entry is done and
// the printer logged out. A second one calls `end_at_once`. Lives as long as what it returns.
std::unique_ptr<platform::InterruptRequests> close_on_interrupt(QWidget& window,
                                                                std::function<void()> end_at_once);

}  // namespace ui
