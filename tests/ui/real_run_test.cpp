// One real run from the window: the real registration, headless, against the simulated printer.
#include "printer_sim/printer_sim.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

class RealRunTest : public WindowTest {
protected:
    printer_sim::Simulator printer;

    // The window as the program builds it, but for the printer list and the message boxes.
    void SetUp() override {
        printers = {printer.address()};
        ui::AppSeams seams = recording_seams();
        seams.run_register = nullptr;  // the real registration
        open_window(std::move(seams));
    }
};

TEST_F(RealRunTest, RegistersTheRowsAndReportsSuccess) {
    fill_rows({{"홍길동", "hong@example.com"}, {"김영희", "younghee.kim@example.co.kr"}});
    click(app->headful_var);  // headless: there is no display to show a browser on
    ASSERT_FALSE(app->headful_var->isChecked());

    click("실행(등록 시작)");

    const auto state = printer.state();
    ASSERT_EQ(state.entries.size(), 2u);
    EXPECT_EQ(state.entries[0].name, "홍길동");
    EXPECT_EQ(state.entries[1].email, "younghee.kim@example.co.kr");
    EXPECT_EQ(state.logouts, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (Box{"info", "완료",
                             "등록 완료!\n프린터: " + printer.address() + "\n인원: 2명\n로그아웃까지 완료"}));
    const auto messages = log_messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "✅ 전체 완료 (로그아웃 포함)"), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "등록 시작: 이름='김영희', 이메일='younghee.kim@example.co.kr'"),
              messages.end());
}

}  // namespace
}  // namespace ui_test
