#include <QApplication>
#include <cstdlib>

#include "platform/console.h"
#include "platform/running_mark.h"
#include "ui/app.h"
#include "ui/console_interrupts.h"
#include "ui/window_settings.h"

int main(int argc, char* argv[]) {
    // Before the first log line: the window's log also goes to standard output.
    platform::ParentConsole console;
    // The installer waits for the program to be closed rather than replace its files under it.
    [[maybe_unused]] const platform::RunningMark running;
    QApplication application(argc, argv);
    // Only the program keeps choices in this user's settings: tests and pictures keep theirs apart.
    ui::App window({}, ui::user_settings());
    const auto interrupts = ui::close_on_interrupt(window, [&console] {
        // Asked twice: the browser dies with the program, and the next start sweeps its profile.
        console.restore();
        std::_Exit(130);
    });
    window.show();
    return application.exec();
}
