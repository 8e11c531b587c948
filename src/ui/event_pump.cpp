#include "ui/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace ui {

namespace {

void process_events(QEventLoop::ProcessEventsFlags flags) {
    QCoreApplication* app = QCoreApplication::instance();
    // Only the window's own thread may pump its events.
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    try {
        QCoreApplication::processEvents(flags);
    } catch (...) {
    }
}

}  // namespace

void process_non_input_events() { process_events(QEventLoop::ExcludeUserInputEvents); }

}  // namespace ui
