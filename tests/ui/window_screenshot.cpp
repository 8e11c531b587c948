// Shows the window as a user would see it after a run, and saves a screenshot of it:
//   xvfb-run -s "-screen 0 1280x1024x24" window_screenshot docs/window.png [WIDTH HEIGHT]
// Runs on the platform the environment gives (an X server under xvfb-run), not offscreen.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ui/app.h"
#include "ui/text_entry.h"

namespace {

void pretend_run(common::UILogger& log) {
    log.log("접속: http://192.168.0.100/web/guest/ko/websys/webArch/mainFrame.cgi");
    log.log("STEP: 로그인");
    log.log("STEP: 주소록 열기");
    log.log("STEP: 사용자 등록 1/3 홍길동");
    log.log("STEP: 사용자 등록 2/3 김영희");
    log.log("STEP: 사용자 등록 3/3 이철수");
    log.log("STEP: 로그아웃");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    ui::AppSeams seams;
    seams.discover_printers = [] { return std::vector<std::string>{"192.168.0.100", "192.168.0.120"}; };
    seams.run_register = [](const std::string&, const std::string&, const std::string&,
                            const common::UserList&, bool, common::UILogger& log) { pretend_run(log); };
    seams.show_info = [](const std::string&, const std::string&) {};
    seams.show_error = [](const std::string&, const std::string&) {};
    ui::App window(std::move(seams));

    const char* people[][2] = {{"홍길동", "hong.gildong@example.co.kr"},
                               {"김영희", "younghee.kim@example.co.kr"},
                               {"이철수", "cs.lee@example.co.kr"}};
    while (window.rows.size() < 3) window.add_row();
    for (std::size_t i = 0; i < 3; ++i) {
        window.rows[i].name_var->setText(QString::fromUtf8(people[i][0]));
        window.rows[i].email_var->setText(QString::fromUtf8(people[i][1]));
    }
    window.admin_pw_var->setText(QStringLiteral("password"));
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
