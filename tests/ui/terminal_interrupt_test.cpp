// Ctrl+C typed in the terminal the window was started from: the terminal interrupts its whole
// foreground group, and only the program may hear it. The run ends after the current entry,
// logged out, and the window closes; the browser is not cut off mid-entry.
#include <gtest/gtest.h>

#include "browser/profiles.h"
#include "printer_sim/printer_sim.h"
#include "support/environment.h"
#include "support/program_run.h"
#include "support/programs.h"

namespace {

TEST(TerminalInterrupt, StopsTheRunLoggedOutAndClosesTheWindow) {
    printer_sim::Model model;
    model.latency_ms = 100;
    printer_sim::Simulator printer(model);
    const test_support::PrivateTempFolder temp;  // the browser's profile goes here, and away

    const test_support::ProgramResult run = test_support::run_program(
        {.program = test_support::helper_program("window_in_terminal"),
         .args = {printer.address(), "홍길동", "hong@example.com", "김철수", "kim@example.com", "이영희",
                  "lee@example.com"},
         .input = std::nullopt,
         .env = {{"QT_QPA_PLATFORM", "offscreen"}},
         .in_terminal = true},
        "등록 시작: 이름='홍길동'", [](long, int terminal) { test_support::type_ctrl_c(terminal, 1); });

    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(
        run.out.find("] ⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("] ✅ 로그아웃 완료\n"), std::string::npos) << run.out;
    const printer_sim::State state = printer.state();
    ASSERT_EQ(state.entries.size(), 1u) << run.out;
    EXPECT_EQ(state.entries[0].name, "홍길동");
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    // Qt keeps a runtime folder of its own there; no profile stays.
    for (const auto& left : std::filesystem::directory_iterator(temp.path()))
        EXPECT_FALSE(left.path().filename().string().starts_with(browser::profile_prefix)) << left.path();
}

}  // namespace
