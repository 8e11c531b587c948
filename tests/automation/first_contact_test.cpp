// The first run on a printer nobody here has seen: a check that writes nothing, what the browser
// showed when a printer failed (redacted as it is taken), and keep-going that stops repeating a
// cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "automation/diagnostic_capture.h"
#include "automation/diagnostic_file.h"
#include "automation/engine.h"
#include "automation/run_narration.h"
#include "browser/errors.h"
#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/log_message.h"
#include "support/named_case.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;
using automation_test::CapturedLog;
using automation_test::secret_id;
using automation_test::secret_pw;
using automation_test::secured;

automation::RunRequest request_at(const std::string& address, common::UserList users = {}) {
    return {.printers = {address},
            .admin_id = secret_id,
            .admin_pw = secret_pw,
            .users = std::move(users),
            .headful = false};
}

std::vector<EntryResult> results_of(const automation::PrinterOutcome& printer) {
    std::vector<EntryResult> results;
    for (const automation::EntryOutcome& entry : printer.entries) results.push_back(entry.result);
    return results;
}

// ---- the check -------------------------------------------------------------------------------

TEST(Check, LogsInOpensTheBookAndLogsOutStoringNothing) {
    printer_sim::Simulator printer(secured());
    CapturedLog log;
    automation::RunRequest request = request_at(printer.address());
    request.check = true;
    const automation::RunReport report = automation::carry_out(request, log.logger());

    ASSERT_EQ(report.printers.size(), 1u);
    const automation::PrinterOutcome& outcome = report.printers[0];
    EXPECT_EQ(outcome.result, PrinterResult::completed) << outcome.failure;
    EXPECT_TRUE(report.check);
    EXPECT_TRUE(outcome.entries.empty());
    EXPECT_FALSE(outcome.diagnostic);
    const printer_sim::State state = printer.state();
    EXPECT_TRUE(state.entries.empty());
    EXPECT_EQ(state.logins, 1);
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    EXPECT_TRUE(log.has_prefix("✅ " + printer.address() + ": 로그인과 주소록 확인 완료 (")) << log.joined();
    EXPECT_TRUE(log.has("✅ '완료됨' 감지")) << log.joined();
    EXPECT_EQ(automation::printer_summary(outcome, true)
                  .rfind(printer.address() + ": 로그인과 주소록 확인 완료 (", 0),
              0u);
}

struct CheckFailureCase : test_support::NamedCase {
    bool printer_on;
    std::string password;
    std::string failure_starts;  // "{ip}" is the printer's address
    std::optional<browser::ErrorKind> kind;
};

class CheckFailure : public testing::TestWithParam<CheckFailureCase> {};

TEST_P(CheckFailure, IsNamedAsTheRunNamesItAndLeavesADiagnostic) {
    const CheckFailureCase& c = GetParam();
    std::optional<printer_sim::Simulator> printer;
    std::string address = printer_sim::switched_off_address();
    if (c.printer_on) {
        printer.emplace(secured(
            printer_sim::model_with([](printer_sim::Model& m) { m.login_keeps_credentials = true; })));
        address = printer->address();
    }
    CapturedLog log;
    automation::RunRequest request = request_at(address);
    request.admin_pw = c.password;
    request.check = true;
    const automation::PrinterOutcome outcome = automation::carry_out(request, log.logger()).printers[0];

    EXPECT_EQ(outcome.result, PrinterResult::failed);
    std::string expected = c.failure_starts;
    if (const auto at = expected.find("{ip}"); at != std::string::npos) expected.replace(at, 4, address);
    EXPECT_EQ(outcome.failure.rfind(expected, 0), 0u) << outcome.failure;
    if (c.kind) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const browser::Error& e) {
            EXPECT_EQ(e.kind(), *c.kind);
        } catch (...) {
            ADD_FAILURE() << "not a browser failure";
        }
    }
    EXPECT_FALSE(log.has_prefix("✅ " + address + ": 로그인과 주소록 확인 완료")) << log.joined();
    // However busy the machine: what the capture could not take in its time, the file says.
    ASSERT_TRUE(outcome.diagnostic) << log.joined();
    EXPECT_EQ(outcome.diagnostic->failure, outcome.failure);
    EXPECT_TRUE(!outcome.diagnostic->screenshot_png.empty() || !outcome.diagnostic->screenshot_note.empty());
    EXPECT_FALSE(outcome.diagnostic->frames.empty() && outcome.diagnostic->not_taken.empty());
    if (printer) {
        EXPECT_TRUE(printer->state().entries.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CheckFailure,
    testing::Values(CheckFailureCase{"wrong_password", true, "Wr0ng-Pw!틀린",
                                     "로그인하지 못했습니다: 관리자 ID와 비밀번호를 확인하세요.",
                                     std::nullopt},
                    CheckFailureCase{"printer_off", false, secret_pw, "프린터에 연결하지 못했습니다: {ip}\n",
                                     browser::ErrorKind::navigation}),
    test_support::case_name);

// ---- the diagnostic ----------------------------------------------------------------------------

// Everything a diagnostic keeps, as one text to search.
std::string everything_in(const automation::Diagnostic& d) {
    std::string all = d.failure + "\n" + d.kind + "\n" + d.browser_version + "\n";
    for (const auto& frame : d.frames) all += frame.url + "\n" + frame.title + "\n" + frame.html + "\n";
    for (const auto& line : d.log) all += line + "\n";
    return all + automation::diagnostic_html(d);
}

// A refused login keeps what it was sent, base64-encoded, in hidden fields; the fields were typed
// into. None of it reaches the diagnostic.
TEST(Diagnostic, HoldsNoCredentialInAnyFormNorAnyFieldsValue) {
    printer_sim::Simulator printer(
        secured(printer_sim::model_with([](printer_sim::Model& m) { m.login_keeps_credentials = true; })));
    CapturedLog log;
    automation::RunRequest request = request_at(printer.address(), {{"홍길동", "hong@example.com"}});
    request.admin_pw = "Wr0ng-Pw!틀린번호";
    const automation::PrinterOutcome outcome = automation::carry_out(request, log.logger()).printers[0];
    ASSERT_TRUE(outcome.diagnostic) << log.joined();

    const std::string all = everything_in(*outcome.diagnostic);
    for (const std::string& secret :
         {secret_id, std::string("Wr0ng-Pw!틀린번호"), std::string("b3BzLWFkbWluLTc3MzE"),
          std::string("V3IwbmctUHch7YuA66aw67KI7Zi4")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    const auto login =
        std::find_if(outcome.diagnostic->frames.begin(), outcome.diagnostic->frames.end(),
                     [](const auto& f) { return f.html.find("password_work") != std::string::npos; });
    ASSERT_NE(login, outcome.diagnostic->frames.end()) << "the login form's frame";
    EXPECT_NE(login->html.find("name=\"password\""), std::string::npos);  // the hidden field, blanked
}

// A failure in the wizard: the frames, the screenshot and the log up to it are there, the run's
// own entries as the log shows them, no credential.
TEST(Diagnostic, ShowsTheFramesOfTheFailedPageAndTheLogUpToIt) {
    printer_sim::Simulator printer(secured(printer_sim::model_with([](printer_sim::Model& m) {
        m.fail_on_submission = 1 * 4 + 2;  // the second entry's name page
    })));
    CapturedLog log;
    const automation::PrinterOutcome outcome =
        automation::carry_out(
            request_at(printer.address(), {{"홍길동", "hong@example.com"}, {"김철수", "kim@example.com"}}),
            log.logger())
            .printers[0];
    EXPECT_EQ(outcome.result, PrinterResult::failed);
    ASSERT_TRUE(outcome.diagnostic) << log.joined();
    const automation::Diagnostic& d = *outcome.diagnostic;

    EXPECT_EQ(d.printer, printer.address());
    EXPECT_EQ(d.failure, outcome.failure);
    EXPECT_FALSE(d.kind.empty());
    EXPECT_FALSE(d.browser_version.empty());
    EXPECT_FALSE(d.program_version.empty());
    EXPECT_TRUE(d.screenshot_png.starts_with("iVBORw0KGgo"));  // a PNG's signature, base64
    ASSERT_GE(d.frames.size(), 3u);                            // the frame set, its header and its work frame
    EXPECT_NE(d.frames[0].url.find("mainFrame.cgi"), std::string::npos);
    const std::string all = everything_in(d);
    EXPECT_NE(all.find("등록 시작: 이름='홍길동', 이메일='hong@example.com'"), std::string::npos);
    for (const std::string& secret : {secret_id, secret_pw}) EXPECT_EQ(all.find(secret), std::string::npos);
    // The log up to the failure, line by line as it was written.
    ASSERT_FALSE(d.log.empty());
    for (const std::string& line : d.log) EXPECT_TRUE(log.has(test_support::log_message(line))) << line;
}

// Other people's entries on the list: masked in the page itself before its picture is taken, and
// so in the frames kept; the run's own entry stays as it is.
TEST(Diagnostic, MasksOthersAddressesInThePageBeforeItsPicture) {
    printer_sim::Simulator printer(printer_sim::model_with([](printer_sim::Model& m) {
        m.entries_before = {{"김영희", "younghee.kim@corp.example", true, false},
                            {"홍길동", "Hong@Example.com", true, false}};
    }));
    CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    list.work().locator("#listStatus").wait_for();
    const automation::Diagnostic d = automation::capture_diagnostic(
        list.browser(), list.page(), printer.address(), std::make_exception_ptr(std::runtime_error("실패")),
        {}, {.admin_id = "admin", .admin_pw = "", .own_emails = {"hong@example.com"}});

    const auto work = std::find_if(d.frames.begin(), d.frames.end(), [](const auto& f) {
        return f.html.find("listStatus") != std::string::npos;
    });
    ASSERT_NE(work, d.frames.end());
    EXPECT_NE(work->html.find("y***@corp.example"), std::string::npos) << work->html;
    EXPECT_NE(work->html.find("Hong@Example.com"), std::string::npos);
    EXPECT_EQ(everything_in(d).find("younghee.kim"), std::string::npos);
    // What the picture shows, on the very page it was taken of: masking reloaded no frame.
    EXPECT_EQ(list.page().evaluate_in_frames("() => location.href").back().value, work->url);
    const std::string shown = list.work().locator("body").evaluate("(el) => el.innerText").get<std::string>();
    EXPECT_NE(shown.find("y***@corp.example"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("younghee.kim"), std::string::npos) << shown;
    EXPECT_FALSE(d.screenshot_png.empty());
}

// A time-out that says why the element was not clicked says so in the diagnostic, and in its file.
TEST(Diagnostic, SaysWhyATimedOutClickWasNotMade) {
    printer_sim::Simulator printer;
    CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    const browser::Locator add = list.work().get_by_role("link", "사용자 추가");
    add.wait_for();
    list.work().locator("body").evaluate(
        "(body) => { const d = document.createElement('div'); d.id = 'busy'; d.className = 'mask';"
        " d.style = 'position: fixed; inset: 0'; body.appendChild(d); }");
    std::exception_ptr failure;
    try {
        add.click({.timeout_ms = 1500});
    } catch (const browser::TimeoutError&) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure) << "clicked through the mask";
    const automation::Diagnostic d =
        automation::capture_diagnostic(list.browser(), list.page(), printer.address(), failure, {},
                                       {.admin_id = "admin", .admin_pw = "", .own_emails = {}});

    const std::string why = "시간 초과(1500 ms): 링크 '사용자 추가' 클릭 — 다른 요소에 가려짐: div#busy.mask";
    EXPECT_EQ(d.failure, why);
    EXPECT_NE(automation::diagnostic_html(d).find("클릭 — 다른 요소에 가려짐: div#busy.mask"),
              std::string::npos);
}

// ---- keep-going that knows when to stop -------------------------------------------------------

// The printers' name field takes 5 characters: a longer name fails before it is typed, with the
// same text each time for the same name.
const std::string too_long = "가나다라마바";
const std::string reason = "이름 값이 복합기 입력 칸의 최대 길이(5자)보다 깁니다(6자): '" + too_long + "'";

struct GiveUpCase : test_support::NamedCase {
    std::vector<bool> long_names;
    std::vector<EntryResult> results;
    bool gives_up;
};

class GiveUp : public testing::TestWithParam<GiveUpCase> {};

TEST_P(GiveUp, AfterTheSameCauseThreeTimesInARow) {
    const GiveUpCase& c = GetParam();
    printer_sim::Simulator printer(
        secured(printer_sim::model_with([](printer_sim::Model& m) { m.name_maxlength = 5; })));
    common::UserList users;
    for (std::size_t i = 0; i < c.long_names.size(); ++i)
        users.push_back({c.long_names[i] ? too_long : "사용자" + std::to_string(i + 1),
                         "user" + std::to_string(i + 1) + "@example.com"});
    automation::RunRequest request = request_at(printer.address(), users);
    request.keep_going = true;
    CapturedLog log;
    const automation::PrinterOutcome outcome = automation::carry_out(request, log.logger()).printers[0];

    EXPECT_EQ(outcome.result, PrinterResult::completed) << outcome.failure;
    EXPECT_EQ(results_of(outcome), c.results);
    EXPECT_EQ(outcome.gave_up, c.gives_up ? reason : "");
    const std::string said = "⚠️ 같은 이유로 3번 연속 실패해 이 프린터의 남은 항목 ";
    EXPECT_EQ(log.has_prefix(said), c.gives_up) << log.joined();
    if (c.gives_up) {
        EXPECT_TRUE(log.has(said + "1개는 건너뜁니다: " + reason)) << log.joined();
        EXPECT_EQ(outcome.entries.back().message, "같은 이유로 3번 연속 실패해 시도 안 함: " + reason);
        EXPECT_NE(automation::printer_summary(outcome).find("(같은 이유로 3번 연속 실패해 1명 시도 안 함)"),
                  std::string::npos);
    }
    EXPECT_EQ(printer.state().logouts, printer.state().logins);  // every login ended with its logout
    ASSERT_TRUE(outcome.diagnostic);                             // of the first failed entry
    EXPECT_EQ(outcome.diagnostic->failure.rfind(reason, 0), 0u) << outcome.diagnostic->failure;
}

constexpr EntryResult R = EntryResult::registered;
constexpr EntryResult F = EntryResult::failed;
constexpr EntryResult N = EntryResult::not_attempted;

INSTANTIATE_TEST_SUITE_P(
    Runs, GiveUp,
    testing::Values(GiveUpCase{"three_in_a_row", {true, true, true, false}, {F, F, F, N}, true},
                    GiveUpCase{"a_success_in_between_starts_again",
                               {true, true, false, true, true, false},
                               {F, F, R, F, F, R},
                               false}),
    test_support::case_name);

}  // namespace
