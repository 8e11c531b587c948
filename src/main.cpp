#include <QApplication>

#include "platform/console.h"
#include "ui/app.h"

int main(int argc, char* argv[]) {
    // Before the first log line: the window's log also goes to standard output.
    platform::attach_parent_console();
    QApplication application(argc, argv);
    ui::App window;
    window.show();
    return application.exec();
}
