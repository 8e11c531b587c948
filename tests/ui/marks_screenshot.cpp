// Not a test: saves a picture of the window as it looks after a run that stored some rows and
// failed one and left one to check, at the display's scale, to look at the "결과" marks and the layout with
// the fonts and the scaling a PC gives (the Windows build under Wine at 120 and 144 DPI):
//   marks_screenshot OUT.png
// Nothing is run: the rows get their marks as a run gives them. The window uses the platform the
// environment gives; the picture has the window's device pixels, as the screen shows them.
#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <iterator>

#include "ui/app.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    ui::AppSeams seams;
    seams.discover_printers = [] { return std::vector<std::string>{"192.168.0.31"}; };
    ui::App window(std::move(seams));

    const char* people[][2] = {{"홍길동", "hong.gildong@example.co.kr"},
                               {"김영희", "younghee.kim@example.co.kr"},
                               {"이철수", "cs.lee@example.co.kr"},
                               {"박민지", "minji.park@example.co.kr"}};
    const std::size_t count = std::size(people);
    while (window.rows().size() < count) window.add_row();
    for (std::size_t i = 0; i < count; ++i) {
        window.rows()[i].name_var->setText(QString::fromUtf8(people[i][0]));
        window.rows()[i].email_var->setText(QString::fromUtf8(people[i][1]));
    }
    using automation::EntryResult;
    const auto mark = [&](std::size_t row, EntryResult result, const char* message = "") {
        window.rows()[row].result_label->set_marks(
            {{"192.168.0.31", {.result = result, .message = message}}});
    };
    mark(0, EntryResult::registered);
    mark(1, EntryResult::registered);
    mark(2, EntryResult::failed, "시간 초과(25000 ms): 버튼 '확인' 클릭");
    mark(3, EntryResult::unknown, "시간 초과(25000 ms): 링크 '사용자 추가' 표시 대기");
    window.show();

    const QString out = QString::fromLocal8Bit(argv[1]);
    QTimer::singleShot(1500, &window, [&] {
        // What the screen shows: grab() renders the widgets again at a fractional scale and loses
        // the line edits' right and bottom edges, which the window itself draws.
        const QPixmap shot = window.screen()->grabWindow(window.winId());
        const bool saved = shot.save(out);
        std::fprintf(stderr, "%s %dx%d (scale %.2f)\n", saved ? "saved" : "could not save", shot.width(),
                     shot.height(), shot.devicePixelRatio());
        application.exit(saved ? 0 : 1);
    });
    return application.exec();
}
