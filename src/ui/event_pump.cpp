#include "ui/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace ui {

void process_non_input_events() {
    QCoreApplication* app = QCoreApplication::instance();
    // Only the window's own thread may pump its events.
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    try {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
    }
}

}  // namespace ui
