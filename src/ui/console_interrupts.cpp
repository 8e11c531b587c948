#include "ui/console_interrupts.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace ui {

std::unique_ptr<platform::InterruptRequests> close_on_interrupt(QWidget& window,
                                                                std::function<void()> end_at_once) {
    QPointer<QWidget> target(&window);
    return std::make_unique<platform::InterruptRequests>(
        [target, end_at_once = std::move(end_at_once)](int count) {
            if (count > 1) {
                if (end_at_once) end_at_once();
                return;
            }
            // From the interrupt's own thread into the window's: a queued call is heard during a
            // run as well, since the run keeps taking the window's events.
            QMetaObject::invokeMethod(
                target,
                [target] {
                    if (target) target->close();
                },
                Qt::QueuedConnection);
        });
}

}  // namespace ui
