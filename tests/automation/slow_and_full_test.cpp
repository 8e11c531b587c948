// A slow printer and a full one: a page that comes late is not a failed click, a page that states a
// failure is read at once, and keep-going knows one cause when it sees it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/engine.h"
#include "automation/run_narration.h"
#include "automation/timeouts.h"
#include "printer_sim/models.h"
#include "run_fixture.h"

namespace {

using automation::EntryResult;
using automation::GiveUpReason;
using automation::PrinterResult;
using automation_test::CapturedLog;
using automation_test::numbered_users;
using printer_sim::Model;
using printer_sim::model_with;

constexpr EntryResult R = EntryResult::registered;
constexpr EntryResult F = EntryResult::failed;
constexpr EntryResult N = EntryResult::not_attempted;

std::vector<EntryResult> results_of(const automation::PrinterOutcome& printer) {
    std::vector<EntryResult> results;
    for (const automation::EntryOutcome& entry : printer.entries) results.push_back(entry.result);
    return results;
}

automation::RunReport run_keep_going(const std::vector<std::string>& printers, int users, CapturedLog& log) {
    return automation::carry_out({.printers = printers,
                                  .admin_id = "admin",
                                  .users = numbered_users(users),
                                  .headful = false,
                                  .keep_going = true,
                                  .parallel = 1},
                                 log.logger());
}

bool any_message_holds(const CapturedLog& log, const std::string& text) {
    for (const std::string& message : log.messages())
        if (message.find(text) != std::string::npos) return true;
    return false;
}

// The list the menu opens answers later than the click on "주소록" waits: the click was made, its
// page gets the longer budget, and the run goes on from the list, logged in once.
TEST(SlowPrinter, AListThatComesLateAfterTheMenuIsNotAFailedClick) {
    static_assert(automation::timeouts::page_click + 2000 < automation::timeouts::slow_page);
    const auto run = automation_test::run_against(
        model_with([](Model& m) { m.first_list_delay_ms = automation::timeouts::page_click + 2000; }),
        numbered_users(1));

    ASSERT_EQ(run.failure, automation_test::Failure::none) << run.error << "\n" << run.log.joined();
    ASSERT_EQ(run.printer.entries.size(), 1u);
    EXPECT_EQ(run.printer.logins, 1);
    EXPECT_EQ(run.printer.logouts, 1);
    const int late = run.log.index_of("클릭: 주소록 (force)");
    ASSERT_GT(late, 0) << run.log.joined();
    EXPECT_TRUE(run.log.messages()[late - 1].starts_with("페이지가 늦게 열림 (")) << run.log.joined();
    // Neither the menu again nor its fallback: the click had worked.
    EXPECT_FALSE(run.log.has("hover: 장치 관리 (try 2)")) << run.log.joined();
    EXPECT_FALSE(run.log.has_prefix("클릭: 주소록(fallback text)"));
}

// The printer says after "확인" that its book is full: that printer's run ends at once, keep-going
// or not, and says why; the next printer goes on.
TEST(FullBook, EndsThatPrintersRunAtOnceAndTheNextGoesOn) {
    printer_sim::Simulator full(model_with([](Model& m) { m.address_book_capacity = 1; }));
    printer_sim::Simulator next;
    CapturedLog log;
    const automation::RunReport report = run_keep_going({full.address(), next.address()}, 8, log);

    ASSERT_EQ(report.printers.size(), 2u);
    const automation::PrinterOutcome& outcome = report.printers[0];
    EXPECT_EQ(outcome.result, PrinterResult::completed) << outcome.failure << "\n" << log.joined();
    EXPECT_EQ(results_of(outcome), (std::vector<EntryResult>{R, F, N, N, N, N, N, N}));
    EXPECT_EQ(full.state().entries.size(), 1u);
    // Named at the printer's answer: no time-out waited out, no login again.
    EXPECT_EQ(full.state().logins, 1);
    EXPECT_EQ(full.state().logouts, 1);
    EXPECT_FALSE(any_message_holds(log, "시간 초과")) << log.joined();

    const std::string words =
        "복합기 메시지: 주소록이 가득 찼습니다. 등록된 사용자를 삭제한 뒤 다시 시도하십시오. (최대 1건)";
    EXPECT_EQ(outcome.entries[1].message, words);
    EXPECT_EQ(outcome.give_up_reason, GiveUpReason::book_full);
    EXPECT_EQ(outcome.gave_up, words);
    for (std::size_t i = 2; i < outcome.entries.size(); ++i)
        EXPECT_EQ(outcome.entries[i].message, "주소록이 가득 차 시도 안 함: " + words) << i;
    EXPECT_TRUE(log.has(
        "⚠️ 주소록이 가득 찼습니다: 이 프린터의 남은 항목 6개는 건너뜁니다"))
        << log.joined();
    EXPECT_EQ(automation::printer_summary(outcome),
              full.address() + ": 1/8명 등록 (주소록이 가득 차 6명 시도 안 함)");

    EXPECT_EQ(report.printers[1].result, PrinterResult::completed) << report.printers[1].failure;
    EXPECT_EQ(results_of(report.printers[1]), std::vector<EntryResult>(8, R));
    EXPECT_EQ(next.state().entries.size(), 8u);
}

// A field that cuts every address: each entry fails with the value it held, which is the entry's
// own, so the cause is the same cause and keep-going gives up after three, logged in three times.
TEST(CutField, IsOneCauseForEveryEntryAndKeepGoingGivesUpAfterThree) {
    printer_sim::Simulator printer(model_with([](Model& m) { m.email_script_cuts_to = 5; }));
    CapturedLog log;
    const automation::RunReport report = run_keep_going({printer.address()}, 8, log);

    const automation::PrinterOutcome& outcome = report.printers.at(0);
    EXPECT_EQ(outcome.result, PrinterResult::completed) << outcome.failure << "\n" << log.joined();
    EXPECT_EQ(results_of(outcome), (std::vector<EntryResult>{F, F, F, N, N, N, N, N}));
    EXPECT_EQ(printer.state().logins, automation::failures_before_giving_up);
    EXPECT_TRUE(printer.state().entries.empty());
    EXPECT_EQ(outcome.give_up_reason, GiveUpReason::same_cause_repeated);
    EXPECT_EQ(outcome.gave_up, "이메일 입력 실패(값이 비었거나 다름). 현재값='user3'");
    EXPECT_EQ(automation::printer_summary(outcome),
              printer.address() + ": 0/8명 등록 (같은 이유로 3번 연속 실패해 5명 시도 안 함)");
}

}  // namespace
