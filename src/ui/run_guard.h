#pragma once

// What a run (or a check) does to the window for its length.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "browser/idle.h"
#include "ui/app.h"
#include "ui/event_pump.h"

namespace ui {

// For the length of a run the window takes no input but a stop, and it keeps painting through the
// browser's waits.
class App::RunGuard {
public:
    explicit RunGuard(App& app) : app_(app), focus_(QApplication::focusWidget()) {
        app_.running_ = true;
        app_.stop_requested_ = false;
        app_.close_after_run_ = false;
        for (QWidget* widget : app_.run_disables_) widget->setEnabled(false);
        app_.stop_button_->setEnabled(true);
        browser::set_idle_hook(process_all_events);
    }

    ~RunGuard() {
        browser::set_idle_hook(nullptr);
        app_.stop_button_->setEnabled(false);
        drop_queued_input();
        for (QWidget* widget : app_.run_disables_) widget->setEnabled(true);
        if (focus_) focus_->setFocus();
        app_.running_ = false;
    }

    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    // Clicks and keys still queued from the run fall on disabled widgets now; delivered later, a
    // click on Run would start a second run. The X11 event source holds input it was told to skip
    // until it is woken, hence the wake-up.
    static void drop_queued_input() {
        if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    App& app_;
    QPointer<QWidget> focus_;
};

}  // namespace ui
