// The window as the program starts it, for the tests of what a terminal's Ctrl+C does to a run:
// its printer list is the one address given, its rows the names and e-mails given (pasted, as
// from a spreadsheet), the browser hidden, and Run pressed once it shows. Its boxes go to
// standard error instead of the screen.
//
//   window_in_terminal ADDRESS NAME EMAIL [NAME EMAIL ...]
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/app.h"
#include "ui/console_interrupts.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"

namespace names = ui::widget_names;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args.size() % 2 == 0) {
        std::fputs("usage: window_in_terminal ADDRESS NAME EMAIL [NAME EMAIL ...]\n", stderr);
        return 2;
    }
    ui::AppSeams seams;
    seams.discover_printers = [&] { return std::vector<std::string>{args[0]}; };
    const auto to_stderr = [](const std::string& title, const std::string& text) {
        std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
    };
    seams.show_error = seams.show_warning = seams.show_info = to_stderr;
    ui::App window(std::move(seams));
    window.findChild<QCheckBox*>(names::headful_var)->setChecked(false);

    QString people;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2)
        people += QString::fromStdString(args[i] + "\t" + args[i + 1] + "\n");
    QApplication::clipboard()->setText(people);
    auto* first_name = window.findChild<ui::TextEntry*>(names::name_var);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(first_name, &paste);

    // As the program's own main wires it.
    const auto interrupts = ui::close_on_interrupt(window, [] { std::_Exit(130); });
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.findChild<QPushButton*>(names::run_button)->click(); });
    return application.exec();
}
