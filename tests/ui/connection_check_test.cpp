// "연결 확인" and "진단 정보 저장…": a check sends no entry and leaves the rows' results as they are;
// a printer that failed leaves what its browser showed, saved one file a printer.
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "common/text.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

class CheckTest : public WindowTest {
protected:
    void SetUp() override {
        printers = {"10.0.0.1", "10.0.0.2"};
        open_window();
    }
};

TEST_F(CheckTest, SendsNothingAndLeavesTheRowsAsTheyWere) {
    fill_rows({{"Kim", "kim@example.com"}, {"Lee", "lee@example.com"}});
    click(names::run_button);
    const std::vector<std::string> marks = results();
    boxes.clear();
    const std::size_t lines_before = log_messages().size();

    click(names::check_button);

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].check);
    EXPECT_TRUE(requests[1].users.empty());
    EXPECT_EQ(requests[1].admin_id, "admin");
    EXPECT_EQ(results(), marks);
    EXPECT_EQ(boxes,
              (std::vector<Box>{{"info", "연결 확인", "✅ 10.0.0.1: 로그인과 주소록 확인 완료 (0.0초)"}}));
    const std::vector<std::string> messages = log_messages();
    const std::vector<std::string> logged(messages.begin() + static_cast<std::ptrdiff_t>(lines_before),
                                          messages.end());
    EXPECT_EQ(logged,
              (std::vector<std::string>{"========== 연결 확인 시작 ==========", "대상 프린터: 10.0.0.1"}));
    EXPECT_FALSE(button(names::diagnostics_button)->isEnabled());
}

// What a run checks but the rows: the printer and the ID.
TEST_F(CheckTest, NeedsAPrinterAndAnIdButNoRows) {
    type_into(app->admin_id_var(), "  ");
    click(names::check_button);
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", "관리자 ID를 입력하세요."}}));
    EXPECT_TRUE(requests.empty());

    boxes.clear();
    type_into(app->admin_id_var(), "admin");
    click(names::check_button);
    ASSERT_EQ(requests.size(), 1u);  // the rows are all empty
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(CheckTest, APrinterThatFailsIsNamedAndItsDiagnosticSavedOnRequest) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    printer_choice = std::vector<std::string>{"10.0.0.1", "10.0.0.2"};
    click(names::choose_printers_button);
    second_printer_refuses();

    click(names::check_button);

    EXPECT_EQ(boxes, (std::vector<Box>{{"warning", "연결 확인",
                                        "✅ 10.0.0.1: 로그인과 주소록 확인 완료 (0.0초)\n"
                                        "❌ 10.0.0.2: 실패 — 로그인하지 못했습니다"}}));
    const std::vector<std::string> messages = log_messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "❌ 오류: 로그인하지 못했습니다"), messages.end());
    ASSERT_TRUE(button(names::diagnostics_button)->isEnabled());

    diagnostic_file = folder.filePath(QStringLiteral("진단.html")).toStdString();
    click(names::diagnostics_button);

    ASSERT_EQ(diagnostic_names.size(), 1u);  // one file for the one printer that failed
    EXPECT_TRUE(diagnostic_names[0].starts_with("진단-10.0.0.2-")) << diagnostic_names[0];
    std::ifstream file(common::utf8_to_path(diagnostic_file), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("로그인하지 못했습니다"), std::string::npos);
    EXPECT_EQ(log_messages().back(), "진단 정보 저장: 진단.html (10.0.0.2)");
}

// The bar reads as one: what the window does, in words, never an empty box.
TEST_F(CheckTest, TheProgressBarSaysWhatTheWindowDoes) {
    std::vector<std::string> during;  // the bar as the engine works, seen on the window's thread
    run_behaviour = [&](const RunContext& run) {
        QMetaObject::invokeMethod(
            app.get(), [&] { during.push_back(progress_bar()->text().toStdString()); },
            Qt::BlockingQueuedConnection);
        return fake_engine(run);
    };
    const std::vector<std::string> before{progress_bar()->text().toStdString()};

    click(names::check_button);
    const std::string after_check = progress_bar()->text().toStdString();
    fill_rows({{"Kim", "kim@example.com"}, {"Lee", "lee@example.com"}});
    click(names::run_button);
    const std::string after_run = progress_bar()->text().toStdString();
    click(names::check_button);

    EXPECT_EQ(before, std::vector<std::string>{"대기 중"});
    EXPECT_EQ(during, (std::vector<std::string>{"연결 확인 중", "0/2명", "연결 확인 중"}));
    EXPECT_EQ(after_check, "대기 중");
    EXPECT_EQ(after_run, "2/2명");
    EXPECT_EQ(progress_bar()->text(), q("2/2명"));  // a check leaves the last run's count
}

}  // namespace
}  // namespace ui_test
