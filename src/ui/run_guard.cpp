#include "ui/run_guard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace ui {

namespace {

// Clicks and keys still queued from the run fall on disabled widgets now; delivered later, a
// click on Run would start a second run. The X11 event source holds input it was told to skip
// until it is woken, hence the wake-up.
void drop_queued_input() {
    if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher()) dispatcher->wakeUp();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

}  // namespace

RunGuard::RunGuard(std::vector<QWidget*> disabled, QWidget* stop)
    : disabled_(std::move(disabled)), stop_(stop), focus_(QApplication::focusWidget()) {
    for (QWidget* widget : disabled_) widget->setEnabled(false);
    stop_->setEnabled(true);
}

RunGuard::~RunGuard() {
    stop_->setEnabled(false);
    drop_queued_input();
    for (QWidget* widget : disabled_) widget->setEnabled(true);
    if (focus_) focus_->setFocus();
}

}  // namespace ui
