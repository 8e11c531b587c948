// How soon the window answers while a real run goes on, as an accessibility client (a screen
// reader, Windows' UI Automation) asks it: a thread of the bench asks the window's thread for one
// row's result as a screen reader hears it (its accessible description), every 20 ms, and times
// each answer. First with the window idle, then during a real run of five entries against the
// simulated printer at 150 ms a request. Runs on an X server of its own (Xvfb).
// Usage: responsiveness_bench
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "real_input.h"
#include "ui/result_label.h"

namespace {

using ui_test::Clock;

// Asks `count` times, or until `done` once it has asked once, every 20 ms; the time each answer
// took, in milliseconds.
std::vector<double> ask(QWidget* label, const std::atomic<bool>& done, std::size_t count) {
    std::vector<double> took;
    while (took.size() < count && !(done && !took.empty())) {
        const auto asked = Clock::now();
        QMetaObject::invokeMethod(
            label,
            [label] {
                if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label))
                    (void)spoken->text(QAccessible::Description);
            },
            Qt::BlockingQueuedConnection);
        took.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return took;
}

void print(const char* what, std::vector<double> took) {
    std::sort(took.begin(), took.end());
    std::printf("%-22s %5zu answers   median %7.2f ms   95%% %7.2f ms   worst %7.2f ms\n", what, took.size(),
                took[took.size() / 2], took[took.size() * 95 / 100], took.back());
}

}  // namespace

int main(int argc, char* argv[]) {
    ui_test::OwnXServer x_server;
    if (!x_server.ready()) return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    ui_test::WindowOnASlowPrinter window;
    if (!window.shown()) return 1;
    QWidget* label = window.app->rows().front().result_label;

    // Idle: the window's thread waits in its event loop.
    std::atomic<bool> idle_done{false};
    std::vector<double> idle;
    std::thread idle_asker([&] {
        idle = ask(label, idle_done, 50);
        idle_done = true;
    });
    while (!idle_done) QApplication::processEvents(QEventLoop::AllEvents, 20);
    idle_asker.join();

    // During a run, started as the button starts it; click() returns once the run has ended.
    std::atomic<bool> run_done{false};
    std::atomic<bool> asked{false};
    std::vector<double> during;
    std::thread run_asker([&] {
        during = ask(label, run_done, static_cast<std::size_t>(-1));
        asked = true;
    });
    window.button("실행(등록 시작)")->click();
    run_done = true;
    // Its last question may be on its way: answered here.
    while (!asked) QApplication::processEvents(QEventLoop::AllEvents, 20);
    run_asker.join();

    print("idle", idle);
    print("during a run", during);
    return 0;
}
