// Whole runs of the console program against simulated printers: what it writes where, its
// report field by field, the re-run that sends only what is missing, and the password's sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "cli_fixture.h"
#include "cli_process.h"
#include "support/log_message.h"
#include "support/processes.h"

namespace {

using namespace cli_test;

// The third name is one character longer than the printers' name field.
const std::string people_csv =
    "이름,이메일\n홍길동,hong@example.com\n김철수,kim@example."
    "com\n가나다라마바사아자차카타파하가나다라마바사,"
    "long@example.com\n";
const std::vector<std::string> names{"홍길동", "김철수", "가나다라마바사아자차카타파하가나다라마바사"};

// Every line is a log line, each line of a message of several (a failure with the printer's
// screen under it) included: a script that reads "[HH:MM:SS] msg" lines meets no other.
void expect_log_lines_only(const std::string& out) {
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    const std::regex log_line(R"(\[\d\d:\d\d:\d\d\] .*)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, log_line)) << "no log line: " << line << "\nin:\n" << out;
}

void expect_no_secret(const std::string& text, const std::string& where) {
    for (const std::string& secret : {secret_id, secret_pw})
        EXPECT_EQ(text.find(secret), std::string::npos) << where;
}

TEST(Runs, TwoPrintersOneFailingThenOnlyWhatIsMissing) {
    ListFolder folder(people_csv);
    printer_sim::Simulator good(secured());
    // The second entry's first wizard post is answered with an error page: the run there ends.
    printer_sim::Model failing_model = secured();
    failing_model.fail_on_submission = 1 * 4 + 1;
    printer_sim::Simulator failing(failing_model);

    const std::vector<std::string> common_args{"--printer",       good.address(), "--printer",
                                               failing.address(), "--id",         secret_id,
                                               "--csv",           folder.csv(),   "--password-stdin"};
    std::vector<std::string> first_args = common_args;
    first_args.insert(first_args.end(),
                      {"--report", folder.file("first.json"), "--receipt", folder.file("first.csv")});
    const auto first = run_cli({.args = first_args, .input = secret_pw + "\r\n"});

    EXPECT_EQ(first.exit_code, 1) << first.err;
    EXPECT_EQ(stored_names(good), names);
    EXPECT_EQ(stored_names(failing), std::vector<std::string>{names[0]});
    EXPECT_EQ(good.state().logouts, 1);
    EXPECT_NE(first.err.find(
                  "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:\n3행: 이름이 20자를 넘습니다(21자)\n"),
              std::string::npos)
        << first.err;
    EXPECT_NE(first.err.find(good.address() + ": 3/3명 등록\n"), std::string::npos) << first.err;

    const nlohmann::json report = read_json(folder.file("first.json"));
    EXPECT_EQ(report["program"], "scan-addressbook-cli");
    ASSERT_EQ(report["printers"].size(), 2u);
    const auto& on_good = report["printers"][0];
    EXPECT_EQ(on_good["address"], good.address());
    EXPECT_EQ(on_good["outcome"], "completed");
    EXPECT_EQ(on_good["failure"], "");
    ASSERT_EQ(on_good["entries"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(on_good["entries"][i]["row"], i + 1);
        EXPECT_EQ(on_good["entries"][i]["name"], names[i]);
        EXPECT_EQ(on_good["entries"][i]["result"], "registered");
        EXPECT_EQ(on_good["entries"][i]["message"], "");
    }
    EXPECT_EQ(on_good["entries"][1]["email"], "kim@example.com");
    const auto& on_failing = report["printers"][1];
    EXPECT_EQ(on_failing["address"], failing.address());
    EXPECT_EQ(on_failing["outcome"], "failed");
    const std::string failure = on_failing["failure"];
    EXPECT_FALSE(failure.empty());
    expect_log_lines_only(first.out);
    // The error page says why, and the failure says it in the printer's words at once.
    EXPECT_EQ(failure, "복합기 메시지: 오류 요청을 처리할 수 없습니다. 처음부터 다시 시도하십시오.");
    EXPECT_NE(test_support::log_message(first.out).find(
                  test_support::of_printer(failing.address(), "❌ 오류: " + failure) + "\n"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.err.find(failing.address() + ": 실패 — " + failure + "\n"), std::string::npos)
        << first.err;
    EXPECT_EQ(on_failing["entries"][0]["result"], "registered");
    EXPECT_EQ(on_failing["entries"][1]["result"], "failed");
    EXPECT_EQ(on_failing["entries"][1]["message"], failure);
    EXPECT_EQ(on_failing["entries"][2]["result"], "not_attempted");
    const std::string receipt = read_file(folder.file("first.csv"));
    EXPECT_TRUE(receipt.starts_with("\xEF\xBB\xBF행,이름,이메일,프린터,결과,메시지,시각\r\n")) << receipt;
    EXPECT_NE(receipt.find("2,김철수,kim@example.com," + failing.address() + ",실패,"), std::string::npos);

    // The re-run: nothing for the printer that has all, the rest for the other. Its report
    // replaces the one it resumed from.
    const std::string first_report = read_file(folder.file("first.json"));
    const int good_requests = static_cast<int>(good.state().requests.size());
    std::vector<std::string> again_args = common_args;
    again_args.insert(again_args.end(), {"--skip-registered", folder.file("first.json"), "--report",
                                         folder.file("first.json")});
    const auto again = run_cli({.args = again_args, .input = secret_pw + "\n"});

    EXPECT_EQ(again.exit_code, 0) << again.err;
    expect_log_lines_only(again.out);
    EXPECT_EQ(static_cast<int>(good.state().requests.size()), good_requests);
    EXPECT_EQ(stored_names(good), names);
    EXPECT_EQ(stored_names(failing), names);
    EXPECT_EQ(failing.state().duplicates, 0);
    const nlohmann::json again_report = read_json(folder.file("first.json"));
    std::vector<std::string> results;
    for (const auto& printer : again_report["printers"]) {
        EXPECT_EQ(printer["outcome"], "completed");
        for (const auto& entry : printer["entries"]) results.push_back(entry["result"]);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"skipped", "skipped", "skipped", "skipped", "registered",
                                                 "registered"}));
    EXPECT_NE(again.err.find(good.address() + ": 3/3명 등록\n" + failing.address() + ": 3/3명 등록\n"),
              std::string::npos)
        << again.err;

    for (const auto& [text, where] :
         {std::pair{first.out, "first stdout"}, std::pair{first.err, "first stderr"},
          std::pair{again.out, "again stdout"}, std::pair{again.err, "again stderr"},
          std::pair{first_report, "report"}, std::pair{receipt, "receipt"},
          std::pair{read_file(folder.file("first.json")), "second report"}})
        expect_no_secret(text, where);
}

std::string environment_of(long id) { return read_file("/proc/" + std::to_string(id) + "/environ"); }

// Read, then gone: neither the program's own environment nor that of the browser and the helpers
// it starts holds the password while the run goes on.
TEST(Runs, PasswordFromTheEnvironment) {
    ListFolder folder("홍길동,hong@example.com\n");
    printer_sim::Simulator printer(secured());
    std::size_t helpers = 0;
    const auto run =
        run_cli_watched({.args = {"--printer", printer.address(), "--id", secret_id, "--csv", folder.csv()},
                         .input = std::nullopt,
                         .env = {{"SCAN_ADDRESSBOOK_PASSWORD", secret_pw}}},
                        "등록 시작", [&](long pid) {
                            EXPECT_EQ(environment_of(pid).find(secret_pw), std::string::npos);
                            for (long helper : test_support::descendants_of(pid)) {
                                ++helpers;
                                const std::string environment = environment_of(helper);
                                EXPECT_EQ(environment.find("SCAN_ADDRESSBOOK_PASSWORD="), std::string::npos)
                                    << test_support::command_line_of(helper);
                                EXPECT_EQ(environment.find(secret_pw), std::string::npos);
                            }
                        });
    EXPECT_GT(helpers, 1u);  // the browser and its own helpers, looked at
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(stored_names(printer), std::vector<std::string>{"홍길동"});
    EXPECT_EQ(run.err, printer.address() + ": 1/1명 등록\n");
    expect_no_secret(run.out, "stdout");
    expect_no_secret(run.err, "stderr");
}

// Standard input wins over the environment: a script that pipes it means it.
TEST(Runs, ARejectedPasswordFromStdinIsAnOperationFailure) {
    ListFolder folder("홍길동,hong@example.com\n");
    printer_sim::Simulator printer(secured());
    const auto run = run_cli({.args = {"--printer", printer.address(), "--id", secret_id, "--csv",
                                       folder.csv(), "--password-stdin", "--report", folder.file("r.json")},
                              .input = "Wr0ng-Pw!틀린번호\n",
                              .env = {{"SCAN_ADDRESSBOOK_PASSWORD", secret_pw}}});
    EXPECT_EQ(run.exit_code, 4) << run.err;
    EXPECT_TRUE(printer.state().entries.empty());
    EXPECT_NE(run.err.find(printer.address() +
                           ": 실패 — 로그인하지 못했습니다: 관리자 ID와 비밀번호를 확인하세요."),
              std::string::npos)
        << run.err;
    for (const std::string& text : {run.out, run.err, read_file(folder.file("r.json"))}) {
        expect_no_secret(text, "output");
        EXPECT_EQ(text.find("Wr0ng-Pw!틀린번호"), std::string::npos);
    }
}

// The printer's own words with what a terminal would obey in them: they reach the terminal, the
// summary and the report as visible escapes, never as the characters themselves.
TEST(Runs, ThePrintersWordsCannotSteerTheTerminal) {
    ListFolder folder("홍길동,hong@example.com\n");
    printer_sim::Model model = secured();
    model.login_error_suffix = " \x1b[2J\x1b]0;pwned\x07 \u202Etxt.exe \u2066x\u2069";
    printer_sim::Simulator printer(model);
    const auto run = run_cli({.args = {"--printer", printer.address(), "--id", secret_id, "--csv",
                                       folder.csv(), "--password-stdin", "--report", folder.file("r.json")},
                              .input = "Wr0ng-Pw!\n"});
    EXPECT_EQ(run.exit_code, 4) << run.err;
    const std::string report = read_file(folder.file("r.json"));
    for (const auto& [text, where] :
         {std::pair{run.out, "stdout"}, std::pair{run.err, "stderr"}, std::pair{report, "report"}}) {
        for (const std::string raw : {"\x1b", "\x07", "\u202E", "\u2066", "\\u001b", "\\u0007"})
            EXPECT_EQ(text.find(raw), std::string::npos) << where << ": " << text;
    }
    EXPECT_NE(run.err.find("올바르지 않습니다. \\x1B[2J\\x1B]0;pwned\\x07 \\u202Etxt.exe \\u2066x\\u2069"),
              std::string::npos)
        << run.err;
    expect_log_lines_only(run.out);
    const std::string failure = read_json(folder.file("r.json"))["printers"][0]["failure"];
    EXPECT_NE(test_support::log_message(run.out).find(failure), std::string::npos) << run.out;
}

// A check on two printers, one refusing the login: nothing is sent anywhere, each printer has its
// line, and the refusing one leaves its diagnostic in the folder asked for.
TEST(Runs, ACheckSendsNothingAndLeavesADiagnosticOfTheFailedPrinter) {
    ListFolder folder("");
    printer_sim::Simulator good(secured());
    printer_sim::Model other = secured();
    other.admin_pw = "다른-비밀번호";
    printer_sim::Simulator refusing(other);
    const auto run =
        run_cli({.args = {"--check", "--printer", good.address(), "--printer", refusing.address(), "--id",
                          secret_id, "--password-stdin", "--diagnostics", folder.file("")},
                 .input = secret_pw + "\n"});

    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_TRUE(good.state().entries.empty());
    EXPECT_TRUE(refusing.state().entries.empty());
    EXPECT_EQ(good.state().logins, 1);
    EXPECT_EQ(good.state().logouts, 1);
    EXPECT_NE(run.out.find("] ========== 연결 확인 시작 ==========\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("등록 인원"), std::string::npos);
    EXPECT_NE(run.out.find("] ✅ " + good.address() + ": 로그인과 주소록 확인 완료 ("), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(good.address() + ": 로그인과 주소록 확인 완료 ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(refusing.address() +
                           ": 실패 — 로그인하지 못했습니다: 관리자 ID와 비밀번호를 확인하세요."),
              std::string::npos)
        << run.err;

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("")))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 2u) << run.err;  // the list folder's people.csv and the diagnostic
    const auto diagnostic =
        std::find_if(files.begin(), files.end(), [](const auto& p) { return p.extension() == ".html"; });
    ASSERT_NE(diagnostic, files.end());
    std::string port = refusing.address().substr(refusing.address().find(':') + 1);
    EXPECT_TRUE(diagnostic->filename().string().starts_with("진단-127.0.0.1_" + port + "-")) << *diagnostic;
    EXPECT_NE(run.err.find("진단 정보 저장: " + diagnostic->string()), std::string::npos) << run.err;
    const std::string html = read_file(*diagnostic);
    EXPECT_NE(html.find("로그인하지 못했습니다"), std::string::npos);
    expect_no_secret(html, "the diagnostic");
    expect_no_secret(run.out, "stdout");
}

// `count` people, one a line: 사용자1,user1@example.com and so on.
std::string numbered_people(int count) {
    std::string csv;
    for (int i = 1; i <= count; ++i)
        csv += "사용자" + std::to_string(i) + ",user" + std::to_string(i) + "@example.com\n";
    return csv;
}

// The folder's list on `printer`, past failed entries, with its report r.json.
CliResult run_keep_going(const printer_sim::Simulator& printer, const ListFolder& folder) {
    return run_cli({.args = {"--printer", printer.address(), "--id", secret_id, "--csv", folder.csv(),
                             "--password-stdin", "--keep-going", "--report", folder.file("r.json")},
                    .input = secret_pw + "\n"});
}

std::vector<std::string> results_in(const nlohmann::json& printer_report) {
    std::vector<std::string> results;
    for (const auto& entry : printer_report["entries"]) results.push_back(entry["result"]);
    return results;
}

// Past a failed entry on a field that cuts every address: the same cause three times (each with
// the value its own entry left), then the rest of that printer is not tried, and the report says why.
TEST(Runs, KeepGoingStopsRepeatingACause) {
    ListFolder folder(numbered_people(5));
    printer_sim::Model model = secured();
    model.email_script_cuts_to = 5;
    printer_sim::Simulator printer(model);
    const auto run = run_keep_going(printer, folder);

    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_TRUE(stored_names(printer).empty());
    const std::string cause = "이메일 입력 실패(값이 비었거나 다름). 현재값='user3'";
    EXPECT_NE(
        run.out.find("] ⚠️ 같은 이유로 3번 연속 실패해 이 프린터의 남은 항목 2개는 "
                     "건너뜁니다: " +
                     cause + "\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(printer.address() + ": 0/5명 등록 (같은 이유로 3번 연속 실패해 2명 시도 안 함)\n"),
              std::string::npos)
        << run.err;
    const nlohmann::json report = read_json(folder.file("r.json"));
    EXPECT_EQ(report["printers"][0]["outcome"], "completed");
    EXPECT_EQ(report["printers"][0]["gave_up"], cause);
    EXPECT_EQ(results_in(report["printers"][0]),
              (std::vector<std::string>{"failed", "failed", "failed", "not_attempted", "not_attempted"}));
    EXPECT_EQ(report["printers"][0]["entries"][4]["message"],
              "같은 이유로 3번 연속 실패해 시도 안 함: " + cause);
    EXPECT_EQ(printer.state().logouts, printer.state().logins);
}

// A full address book says so after "확인": the rest of that printer is not tried at once, with
// keep-going too, and the summary and the report say it was full.
TEST(Runs, AFullBookEndsThatPrinterAtOnce) {
    ListFolder folder(numbered_people(4));
    printer_sim::Model model = secured();
    model.address_book_capacity = 1;
    printer_sim::Simulator printer(model);
    const auto run = run_keep_going(printer, folder);

    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(stored_names(printer), std::vector<std::string>{"사용자1"});
    EXPECT_EQ(printer.state().logins, 1);
    EXPECT_NE(
        run.out.find("] ⚠️ 주소록이 가득 찼습니다: 이 프린터의 남은 항목 2개는 "
                     "건너뜁니다\n"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(printer.address() + ": 1/4명 등록 (주소록이 가득 차 2명 시도 안 함)\n"),
              std::string::npos)
        << run.err;
    const std::string words =
        "복합기 메시지: 주소록이 가득 찼습니다. 등록된 사용자를 삭제한 뒤 다시 시도하십시오. (최대 1건)";
    const nlohmann::json report = read_json(folder.file("r.json"));
    EXPECT_EQ(report["printers"][0]["gave_up"], words);
    EXPECT_EQ(results_in(report["printers"][0]),
              (std::vector<std::string>{"registered", "failed", "not_attempted", "not_attempted"}));
    EXPECT_EQ(report["printers"][0]["entries"][1]["message"], words);
    EXPECT_EQ(report["printers"][0]["entries"][3]["message"], "주소록이 가득 차 시도 안 함: " + words);
    EXPECT_EQ(printer.state().logouts, 1);
}

}  // namespace
