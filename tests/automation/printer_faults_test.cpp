// What goes wrong in an office every day, and what the run says then: the cause in Korean, the
// printer's own words where it has any, what to do, and no time-out waited out where the printer's
// answer already says it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "automation/main_page.h"
#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using automation_test::Credentials;
using automation_test::Failure;
using automation_test::RunOutcome;
using browser::ErrorKind;
using printer_sim::Model;
using printer_sim::model_with;
using testing::HasSubstr;
using testing::StartsWith;

const std::string login_refused =
    "로그인하지 못했습니다: 관리자 ID와 비밀번호를 확인하세요.\n복합기 메시지: ";
// What the printer showed, as the failure quotes it.
const std::string screen = "\n복합기 화면: ";
// A name longer than the printers' name field (20 characters).
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}
const std::string long_name = repeated("김", 25);

struct FaultCase : test_support::NamedCase {
    Model model;
    Credentials login;
    common::UserList users;
    Failure failure;
    std::optional<ErrorKind> kind;  // when a browser failure it must stay
    // The failure's text, with {ip} for the printer's address: begins with `starts`, holds `holds`.
    std::string starts;
    std::string holds;
    std::string answered_at;  // the log line after which the printer had answered; "" when it never does
    std::size_t stored = 0;
};

class PrinterFaults : public testing::TestWithParam<FaultCase> {};

// The printer's answer said it: after the last `line` the run tried nothing more (no further step,
// no way back, no wait waited out) and ended with what the answer said. Told by the log, not the
// clock.
void expect_nothing_tried_after(const RunOutcome& run, const std::string& line) {
    const auto& messages = run.log.messages();
    const auto answered = std::find_if(messages.rbegin(), messages.rend(),
                                       [&](const std::string& m) { return m.starts_with(line); });
    ASSERT_NE(answered, messages.rend()) << run.log.joined();
    for (auto later = answered.base(); later != messages.end(); ++later) {
        for (const char* step : {"클릭: ", "hover: ", "대기: ", "STEP: ", "⚠️ ", "접속: ", "등록 시작: "})
            EXPECT_FALSE(later->starts_with(step)) << *later << "\n" << run.log.joined();
    }
}

std::string with_ip(std::string text, const std::string& ip) {
    for (std::size_t at; (at = text.find("{ip}")) != std::string::npos;) text.replace(at, 4, ip);
    return text;
}

TEST_P(PrinterFaults, AreToldInKoreanAtOnce) {
    const FaultCase& c = GetParam();
    printer_sim::Simulator printer(c.model);
    RunOutcome run = automation_test::run_at(printer.address(), c.users, c.login);
    run.printer = printer.state();

    EXPECT_EQ(run.failure, c.failure) << run.error << "\n" << run.log.joined();
    EXPECT_EQ(run.kind, c.kind) << run.error;
    EXPECT_THAT(run.error, StartsWith(with_ip(c.starts, printer.address())));
    EXPECT_THAT(run.error, HasSubstr(c.holds));
    EXPECT_EQ(run.printer.entries.size(), c.stored);
    EXPECT_EQ(run.printer.logouts, 0);
    if (!c.answered_at.empty()) expect_nothing_tried_after(run, c.answered_at);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrinterFaults,
    testing::Values(
        FaultCase{{"wrong_password"},
                  {},
                  {"admin", "not-the-password"},
                  automation_test::numbered_users(1),
                  Failure::other,
                  std::nullopt,
                  login_refused + "관리자 로그인 사용자 이름 암호 사용자 이름 또는 암호가 올바르지 않습니다.",
                  "",
                  "클릭: 로그인 제출"},
        FaultCase{{"another_administrator_logged_in"},
                  model_with([](Model& m) { m.other_admin_logged_in = true; }),
                  {},
                  automation_test::numbered_users(1),
                  Failure::other,
                  std::nullopt,
                  login_refused + "로그인 다른 관리자가 로그인하여 있으므로 로그인할 수 없습니다.",
                  "",
                  "클릭: 로그인 제출"},
        FaultCase{{"another_web_server"},
                  model_with([](Model& m) { m.main_page = printer_sim::MainPage::not_found; }),
                  {},
                  automation_test::numbered_users(1),
                  Failure::other,
                  std::nullopt,
                  "이 주소에서 복합기 웹 관리 페이지를 찾지 못했습니다: {ip} (HTTP 404)\n프린터 IP가 맞는지 "
                  "확인하세요.",
                  "",
                  "접속: "},
        FaultCase{
            {"another_device"},
            model_with([](Model& m) { m.main_page = printer_sim::MainPage::other_site; }),
            {},
            automation_test::numbered_users(1),
            Failure::other,
            std::nullopt,
            "이 주소에서 복합기 웹 관리 페이지를 찾지 못했습니다: {ip} ('머리글 영역' 프레임 없음)\n프린터 "
            "IP가 맞는지 확인하세요.",
            "",
            "접속: "},
        FaultCase{{"no_answer"},
                  model_with([](Model& m) { m.never_answers = true; }),
                  {},
                  automation_test::numbered_users(1),
                  Failure::timeout,
                  ErrorKind::timeout,
                  "프린터가 응답하지 않습니다: {ip} (30000 ms)\n프린터의 전원과 네트워크 연결을 확인하세요.",
                  "",
                  ""},
        // Said on the page after "확인": named in the printer's words at once, not after the list's wait.
        FaultCase{
            {"address_book_full"},
            model_with([](Model& m) { m.address_book_capacity = 1; }),
            {},
            automation_test::numbered_users(2),
            Failure::other,
            std::nullopt,
            "복합기 메시지: 주소록이 가득 찼습니다. 등록된 사용자를 삭제한 뒤 다시 시도하십시오. (최대 1건)",
            "",
            "클릭: 확인(등록 완료)",
            1},
        FaultCase{{"login_ended_in_the_wizard"},
                  model_with([](Model& m) { m.session_ends_on_submission = 2; }),
                  {},
                  automation_test::numbered_users(1),
                  Failure::other,
                  std::nullopt,
                  "복합기 메시지: 오류 로그인 시간이 초과되었습니다. 다시 로그인하십시오.",
                  "",
                  "클릭: 다음(이름 완료)"},
        FaultCase{{"name_longer_than_the_field"},
                  model_with([](Model& m) { m.name_maxlength = 20; }),
                  {},
                  {{long_name, "kim@example.com"}},
                  Failure::other,
                  std::nullopt,
                  "이름 값이 복합기 입력 칸의 최대 길이(20자)보다 깁니다(25자): '" + long_name + "'",
                  screen + "사용자 추가 (2/4): 이름",
                  "클릭: 다음(유형 선택 완료)"}),
    test_support::case_name);

// Nothing listens where the printer was: the browser's network error, named, at once, and still
// a navigation failure, by which a caller knows the printer is off the network.
TEST(PrinterFaults, APrinterSwitchedOffIsNamed) {
    const std::string address = printer_sim::switched_off_address();
    const RunOutcome run = automation_test::run_at(address, automation_test::numbered_users(1));
    EXPECT_EQ(run.failure, Failure::other) << run.error;
    EXPECT_EQ(run.kind, ErrorKind::navigation);
    EXPECT_EQ(run.error, automation::unreachable_message(address, "net::ERR_CONNECTION_REFUSED"));
    EXPECT_EQ(run.error,
              "프린터에 연결하지 못했습니다: " + address +
                  "\n프린터의 전원과 네트워크 연결, IP 주소를 확인하세요. (net::ERR_CONNECTION_REFUSED)");
    expect_nothing_tried_after(run, "접속: ");
}

// What stands between the PC and the printer decides what the administrator is told to check.
TEST(PrinterFaults, ProxyAndCertificateErrorsSayWhatStandsBetween) {
    EXPECT_THAT(automation::unreachable_message("10.0.0.5", "net::ERR_PROXY_CONNECTION_FAILED"),
                HasSubstr("\nPC의 프록시 설정이 프린터와의 연결을 막고 있습니다."));
    EXPECT_THAT(automation::unreachable_message("10.0.0.5", "net::ERR_TUNNEL_CONNECTION_FAILED"),
                HasSubstr("프록시"));
    EXPECT_THAT(automation::unreachable_message("10.0.0.5", "net::ERR_CERT_AUTHORITY_INVALID"),
                HasSubstr("\n프린터와 HTTPS 연결을 맺지 못했습니다(인증서 또는 암호화 설정)."));
    EXPECT_THAT(
        automation::unreachable_message("10.0.0.5", "net::ERR_ADDRESS_UNREACHABLE"),
        StartsWith(
            "프린터에 연결하지 못했습니다: 10.0.0.5\n프린터의 전원과 네트워크 연결, IP 주소를 확인하세요."));
}

// A printer that answers every request in 700 ms is slow, not refusing: its frame set comes late.
TEST(PrinterFaults, ASlowPrinterStillLogsIn) {
    const RunOutcome run = automation_test::run_against(model_with([](Model& m) { m.latency_ms = 700; }),
                                                        automation_test::numbered_users(1));
    ASSERT_EQ(run.failure, Failure::none) << run.error << "\n" << run.log.joined();
    EXPECT_EQ(run.printer.entries.size(), 1u);
    EXPECT_EQ(run.printer.logouts, 1);
}

}  // namespace
