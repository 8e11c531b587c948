#include <QApplication>

#include "ui/app.h"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // The run log writes UTF-8 to standard output.
    SetConsoleOutputCP(CP_UTF8);
#endif
    QApplication application(argc, argv);
    ui::App window;
    window.show();
    return application.exec();
}
