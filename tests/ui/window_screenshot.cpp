// Shows the window as a user would see it after a real run against the simulated printer
// (headless browser): every row marked stored, the progress bar full. Saves a screenshot of it:
//   xvfb-run -s "-screen 0 1280x1024x24" window_screenshot docs/window.png [WIDTH HEIGHT]
// or of the "프린터 선택" dialog, one address typed in and one refused:
//   xvfb-run -s "-screen 0 1280x1024x24" window_screenshot --printer-choice docs/printer-choice.png
// Runs on the platform the environment gives (an X server under xvfb-run), not offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "printer_sim/printer_sim.h"
#include "ui/app.h"
#include "ui/printer_choice_dialog.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"

namespace {

// Grabs `widget` once it has been on the screen a moment, saves it and ends the program.
int save_when_shown(QApplication& application, QWidget& widget, const char* path) {
    const QString out = QString::fromLocal8Bit(path);
    QTimer::singleShot(1500, &widget, [&, out] {
        const QPixmap shot = widget.screen()->grabWindow(widget.winId());
        const bool saved = shot.save(out);
        std::fprintf(stderr, "%s %dx%d\n", saved ? "saved" : "could not save", shot.width(), shot.height());
        application.exit(saved ? 0 : 1);
    });
    return application.exec();
}

void type_and_add(ui::PrinterChoiceDialog& dialog, const char* text) {
    dialog.findChild<QLineEdit*>(ui::widget_names::typed_address)->setText(QString::fromUtf8(text));
    dialog.findChild<QPushButton*>(ui::widget_names::add_address_button)->click();
}

int printer_choice(QApplication& application, const char* path) {
    ui::PrinterChoiceDialog dialog({"192.168.0.100", "192.168.0.101"}, {"192.168.0.100"});
    type_and_add(dialog, "10.20.1.15");
    type_and_add(dialog, "10.20.1.015");
    dialog.resize(380, dialog.sizeHint().height());
    dialog.show();
    return save_when_shown(application, dialog, path);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--printer-choice") == 0) {
        QApplication application(argc, argv);
        return printer_choice(application, argv[2]);
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTH HEIGHT]\n       %s --printer-choice OUT.png\n",
                     argv[0], argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    printer_sim::Simulator printer;
    ui::AppSeams seams;
    seams.discover_printers = [&] { return std::vector<std::string>{printer.address()}; };
    seams.show_info = [](const std::string&, const std::string&) {};
    seams.show_error = [](const std::string&, const std::string&) {};
    ui::App window(std::move(seams));

    const char* people[][2] = {{"홍길동", "hong.gildong@example.co.kr"},
                               {"김영희", "younghee.kim@example.co.kr"},
                               {"이철수", "cs.lee@example.co.kr"},
                               {"박민지", "minji.park@example.co.kr"},
                               {"최준호", "junho.choi@example.co.kr"}};
    const std::size_t count = std::size(people);
    while (window.rows().size() < count) window.add_row();
    for (std::size_t i = 0; i < count; ++i) {
        window.rows()[i].name_var->setText(QString::fromUtf8(people[i][0]));
        window.rows()[i].email_var->setText(QString::fromUtf8(people[i][1]));
    }
    window.headful_var()->setChecked(false);
    if (argc == 4) window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    window.on_run();
    return save_when_shown(application, window, argv[1]);
}
