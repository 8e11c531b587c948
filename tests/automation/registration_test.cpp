// Whole registration runs against the simulated printer in a real headless Chromium.
#include "automation/registration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using automation_test::Failure;
using automation_test::numbered_users;
using automation_test::run_against;
using printer_sim::Model;
using printer_sim::model_with;

// Three entries, two with Hangul names and one with a space and a dotted address, all against the
// usual model.
TEST(Registration, RegistersEveryEntryOnceInOrderAndLogsOut) {
    const common::UserList users = {{"홍길동", "hong@example.com"},
                                    {"김철수", "kim@example.com"},
                                    {"Lee Young", "lee.young@example.co.kr"}};
    // The empty braces are the default Model. run_against starts a fresh simulator, so its login,
    // logout and duplicate counts start at zero.
    const auto run = run_against({}, users);
    // ASSERT stops the test here, because the checks below would index into an incomplete entry
    // list. The error and the whole log show where the run stopped.
    ASSERT_EQ(run.failure, Failure::none) << run.error << "\n" << run.log.joined();

    // The sizes must match before the loop indexes entries by the same position as users.
    ASSERT_EQ(run.printer.entries.size(), users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(run.printer.entries[i].name, users[i].name);
        EXPECT_EQ(run.printer.entries[i].email, users[i].email);
        // Both flags come from the usual model, which offers the sender checkbox.
        EXPECT_TRUE(run.printer.entries[i].destination);
        EXPECT_TRUE(run.printer.entries[i].sender);
    }
    EXPECT_EQ(run.printer.duplicates, 0);
    EXPECT_EQ(run.printer.logins, 1);
    EXPECT_EQ(run.printer.logouts, 1);
    EXPECT_FALSE(run.printer.logged_in);

    const auto& log = run.log;
    // These two lines are matched by prefix because the browser path and the port change from run
    // to run.
    EXPECT_TRUE(log.has_prefix("시스템 브라우저 사용: ")) << log.joined();
    EXPECT_TRUE(log.has_prefix("접속: http://127.0.0.1:")) << log.joined();
    // Each message is looked for anywhere in the log, exactly once as a whole. Only the start
    // lines are checked for order, below. The other lines are for the first entry or are shared by
    // all entries.
    for (const char* line :
         {"클릭: 로그인 (force)", "클릭: 로그인 제출 (force)", "hover: 장치 관리 (try 1)",
          "클릭: 주소록 (force)", "대기: 주소록 '완료됨/완료'...", "✅ '완료됨' 감지",
          "등록 시작: 이름='홍길동', 이메일='hong@example.com'", "✅ 이름 입력 검증 OK",
          "✅ 이메일 입력 검증 OK", "클릭: 확인(등록 완료) (force)", "주소록 준비 완료(사용자 추가 링크 확인)",
          "클릭: 새로 고침 (force)", "클릭: 로그아웃 (force)", "✅ 로그아웃 완료"}) {
        EXPECT_TRUE(log.has(line)) << line << "\n" << log.joined();
    }
    // One wizard per entry, in list order, then the logout.
    const int first = log.index_of("등록 시작: 이름='홍길동', 이메일='hong@example.com'");
    const int second = log.index_of("등록 시작: 이름='김철수', 이메일='kim@example.com'");
    const int third = log.index_of("등록 시작: 이름='Lee Young', 이메일='lee.young@example.co.kr'");
    // index_of gives -1 for a missing line, so a missing second or third start breaks the chain.
    // The first start and the logout are already required by the loop above.
    EXPECT_TRUE(first < second && second < third && third < log.index_of("✅ 로그아웃 완료"));
}

// Leading and trailing spaces and a tab on both fields must not reach the printer.
TEST(Registration, TrimsNameAndEmailBeforeTypingThem) {
    const auto run = run_against({}, {{"  홍길동\t", " hong@example.com  "}});
    ASSERT_EQ(run.failure, Failure::none) << run.error;
    ASSERT_EQ(run.printer.entries.size(), 1u);
    EXPECT_EQ(run.printer.entries[0].name, "홍길동");
    EXPECT_EQ(run.printer.entries[0].email, "hong@example.com");
    // The start line already shows the trimmed values, so trimming happens before that message is
    // written.
    EXPECT_TRUE(run.log.has("등록 시작: 이름='홍길동', 이메일='hong@example.com'"));
}

// Printer models that differ from the usual one but still register the entry.
struct ModelCase : test_support::NamedCase {
    // The variation on the usual printer that this case runs against.
    Model model;
    std::vector<std::string> expected;  // log messages that must appear
    std::vector<std::string> absent;    // and messages that must not
    // Only the no_sender_box case sets this to false, because that model has no sender checkbox to
    // tick.
    bool sender = true;                 // the entry is stored as sender too
};

class ModelDifferences : public testing::TestWithParam<ModelCase> {};

// Each case registers the same single entry, so the case's model is the only thing that differs.
TEST_P(ModelDifferences, StillRegisterTheEntry) {
    const ModelCase& c = GetParam();
    const auto run = run_against(c.model, {{"홍길동", "hong@example.com"}});
    ASSERT_EQ(run.failure, Failure::none) << run.error << "\n" << run.log.joined();
    ASSERT_EQ(run.printer.entries.size(), 1u) << run.log.joined();
    EXPECT_EQ(run.printer.entries[0].name, "홍길동");
    EXPECT_EQ(run.printer.entries[0].email, "hong@example.com");
    EXPECT_EQ(run.printer.entries[0].sender, c.sender);
    for (const auto& line : c.expected) {
        // A message ending in "=" is matched by prefix because its tail varies. The no_label
        // fallback line, for example, ends with the index of whichever textbox was used.
        if (line.ends_with("=")) {
            EXPECT_TRUE(run.log.has_prefix(line)) << line << "\n" << run.log.joined();
        } else {
            EXPECT_TRUE(run.log.has(line)) << line << "\n" << run.log.joined();
        }
    }
    // Absent messages must be missing as whole messages. A longer message that only starts with
    // one of them does not count.
    for (const auto& line : c.absent) EXPECT_FALSE(run.log.has(line)) << line << "\n" << run.log.joined();
}

// The start of the message that names the table row where the email field was found. Each case
// adds its label and "') 내부" to make the full message.
const std::string found_by_row = "✅ 이메일 입력칸 탐지: tr:has-text('";

INSTANTIATE_TEST_SUITE_P(
    Models, ModelDifferences,
    testing::Values(
        ModelCase{"usual",
                  {},
                  {"✅ 체크 성공: role checkbox(name='이메일 수신처')",
                   found_by_row + "이메일 주소(필수)') 내부", "체크: 수신처와 발신자로 모두 등록"},
                  {"클릭: 다음(추가 STEP) (force)", "role checkbox 실패 → tr 기반 재시도"}},
        ModelCase{"unnamed_email_box",
                  model_with([](Model& m) { m.email_checkbox_named = false; }),
                  {"role checkbox 실패 → tr 기반 재시도",
                   "✅ 체크 성공: tr:has-text('이메일 수신처') 내부 checkbox"},
                  {"✅ 체크 성공: role checkbox(name='이메일 수신처')"}},
        ModelCase{"no_sender_box",
                  model_with([](Model& m) { m.sender_checkbox = false; }),
                  {"주의: '수신처와 발신자로 모두 등록' 옵션 없음(모델별 상이)"},
                  {"체크: 수신처와 발신자로 모두 등록"},
                  false},
        ModelCase{"extra_page",
                  model_with([](Model& m) { m.extra_page = true; }),
                  {"클릭: 다음(추가 STEP) (force)"},
                  {}},
        ModelCase{"extra_page_button_late",
                  model_with([](Model& m) {
                      // The same extra page as extra_page, with the wait for its button set to 300
                      // ms.
                      m.extra_page = true;
                      // The extra step must still be clicked once the button has appeared.
                      m.extra_button_delay_ms = 300;
                  }),
                  {"클릭: 다음(추가 STEP) (force)"},
                  {}},
        ModelCase{"status_complete_only",
                  model_with([](Model& m) { m.list_status = printer_sim::ListStatus::contains_complete; }),
                  {"✅ '완료' 감지"},
                  {"✅ '완료됨' 감지"}},
        ModelCase{"label_email_address_ko",
                  model_with([](Model& m) { m.email_label = "이메일 주소"; }),
                  {found_by_row + "이메일 주소') 내부"},
                  {}},
        ModelCase{"label_e_mail_address",
                  model_with([](Model& m) { m.email_label = "E-mail Address"; }),
                  {found_by_row + "E-mail Address') 내부"},
                  {}},
        ModelCase{"label_email_address",
                  model_with([](Model& m) { m.email_label = "Email Address"; }),
                  {found_by_row + "Email Address') 내부"},
                  {}},
        ModelCase{"label_email",
                  model_with([](Model& m) { m.email_label = "Email"; }),
                  {found_by_row + "Email') 내부"},
                  {}},
        ModelCase{"no_label",
                  model_with([](Model& m) { m.email_label = ""; }),
                  {"⚠️ 이메일 입력칸 fallback(마지막 visible textbox): index="},
                  {}},
        ModelCase{"field_pads_value",
                  model_with([](Model& m) { m.email_pads_value = true; }),
                  {"✅ 이메일 입력 검증 OK"},
                  {}},
        ModelCase{"dialogs",
                  model_with([](Model& m) {
                      // Dialogs at login and on the list. The only thing checked is that the run
                      // still gets as far as a completed logout.
                      m.login_dialog = true;
                      // The list dialog is set together with the login dialog, so the case covers
                      // both in one run.
                      m.list_dialog = true;
                  }),
                  {"✅ 로그아웃 완료"},
                  {}},
        ModelCase{"hover_fails",
                  model_with([](Model& m) { m.menu_link_unstable = true; }),
                  {"클릭: 장치 관리 클릭(hover 대체) try 1 (force)", "클릭: 주소록 (force)"},
                  {"hover: 장치 관리 (try 1)"}},
        ModelCase{
            "addressbook_not_a_link",
            model_with([](Model& m) { m.addressbook_is_link = false; }),
            {"hover: 장치 관리 (try 1)", "hover: 장치 관리 (try 5)", "클릭: 주소록(fallback text) (force)"},
            {"클릭: 주소록 (force)"}},
        ModelCase{"no_refresh_link",
                  model_with([](Model& m) { m.refresh_link = false; }),
                  {"주의: '새로 고침' 링크를 못 찾음(그래도 대기 시도)", "✅ '완료됨' 감지"},
                  {"클릭: 새로 고침 (force)"}},
        ModelCase{"session_already_ended",
                  model_with([](Model& m) { m.session_ends_before_logout = true; }),
                  {"주의: 로그아웃 클릭 실패(이미 로그아웃 상태일 수 있음)"},
                  {"✅ 로그아웃 완료"}},
        // Three 16 MB lines to its console each time the list loads: nothing the run listens to.
        ModelCase{"list_floods_its_console",
                  model_with([](Model& m) { m.list_console_megabytes = 16; }),
                  {"✅ '완료됨' 감지", "✅ 로그아웃 완료"},
                  {}}),
    test_support::case_name);

}  // namespace
