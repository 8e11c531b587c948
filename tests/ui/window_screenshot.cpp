// Shows the window as a user would see it after a real run against the simulated printer
// (headless browser): every row marked stored, the progress bar full. Saves a screenshot of it:
//   xvfb-run -s "-screen 0 1280x1024x24" window_screenshot docs/window.png [WIDTH HEIGHT]
// Runs on the platform the environment gives (an X server under xvfb-run), not offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "printer_sim/printer_sim.h"
#include "ui/app.h"
#include "ui/text_entry.h"

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTH HEIGHT]\n", argv[0]);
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
    while (window.rows.size() < count) window.add_row();
    for (std::size_t i = 0; i < count; ++i) {
        window.rows[i].name_var->setText(QString::fromUtf8(people[i][0]));
        window.rows[i].email_var->setText(QString::fromUtf8(people[i][1]));
    }
    window.headful_var->setChecked(false);
    if (argc == 4) window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    window.on_run();

    const QString out = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(1500, &window, [&] {
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        const bool saved = shot.save(out);
        std::fprintf(stderr, "%s %dx%d\n", saved ? "saved" : "could not save", shot.width(), shot.height());
        application.exit(saved ? 0 : 1);
    });
    return application.exec();
}
