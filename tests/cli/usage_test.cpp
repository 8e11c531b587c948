// What the console program refuses before anything starts, and what it says: each case a command
// line with the simulated printer's address, which must not hear a single request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_process.h"
#include "common/version.h"
#include "platform/temp_dir.h"
#include "printer_sim/printer_sim.h"
#include "support/invisible_characters.h"
#include "support/named_case.h"
#include "support/programs.h"

namespace {

using cli_test::CliCall;
using cli_test::run_cli;

// One refusal: the command line, its standard input, the exit code expected and a piece of
// standard error. The name comes from NamedCase and becomes the test's name through case_name.
struct UsageCase : test_support::NamedCase {
    // "{printer}", "{dir}" are replaced by the simulator's address and the case's folder.
    std::vector<std::string> args;
    // Standard input for the run. Only no_password_anywhere gives std::nullopt, and it expects the
    // program to find no password to read.
    std::optional<std::string> input;
    // Every case below expects 2.
    int exit_code;
    std::string err;  // what standard error holds
};

// Each case gets a new folder and a new simulator, so an empty request list speaks for that case
// alone.
class Usage : public testing::TestWithParam<UsageCase> {
protected:
    platform::TempDir dir{"cli-usage-"};
    // The printer a refused run must never reach; its address replaces {printer}.
    printer_sim::Simulator printer;

    // Writes the files the cases name. people.csv has a header row. In duplicate.csv, rows 1 and 3
    // differ only in the case of the address, and duplicate_email expects both rows named under
    // the lower-case spelling.
    void SetUp() override {
        write("people.csv", "이름,이메일\n홍길동,hong@example.com\n김철수,kim@example.com\n");
        write("duplicate.csv", "홍길동,hong@example.com\n김철수,kim@example.com\n홍길순,HONG@example.com\n");
        write("no_at.csv", "홍길동,hong.example.com\n");
        write("not_a_report.json", "{\"printers\": 3}");
        write("formula.csv", "=HYPERLINK(\"http://a.example/?\"&B2;\"x\"),b1@example.com\n");
        // link.csv is people.csv under another name, for receipt_over_the_list_through_a_link.
        std::filesystem::create_symlink(dir.path() / "people.csv", dir.path() / "link.csv");
        // elsewhere.json is never written, so this link points at nothing;
        // report_where_a_link_stands still expects a refusal because the path is a link.
        std::filesystem::create_symlink(dir.path() / "elsewhere.json", dir.path() / "report-link.json");
        // sub must exist for paths such as {dir}/sub/../people.csv to lead back into {dir}.
        std::filesystem::create_directory(dir.path() / "sub");
    }
    // Binary mode writes the bytes as given, with no newline translation on Windows.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    // Replaces the first {printer} and the first {dir} in arg; for example, "{dir}/people.csv"
    // becomes the temporary folder's path followed by "/people.csv". The expected error text goes
    // through it too, as in same_printer_twice.
    std::string expand(std::string arg) const {
        for (const auto& [key, value] : {std::pair{std::string("{printer}"), printer.address()},
                                         std::pair{std::string("{dir}"), dir.path().string()}}) {
            if (auto at = arg.find(key); at != std::string::npos) arg.replace(at, key.size(), value);
        }
        return arg;
    }
};

TEST_P(Usage, EndsWithItsCodeAndSaysWhy) {
    const UsageCase& c = GetParam();
    // The password variable the messages name is given as std::nullopt, so a password reaches the
    // runs only through --password-stdin and input.
    CliCall call{.args = {}, .input = c.input, .env = {{"SCAN_ADDRESSBOOK_PASSWORD", std::nullopt}}};
    for (const std::string& arg : c.args) call.args.push_back(expand(arg));

    const auto result = run_cli(call);

    // Standard error is printed with a failed check, to show why the code differed.
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    EXPECT_NE(result.err.find(expand(c.err)), std::string::npos) << result.err;
    // A refusal writes nothing to standard output.
    EXPECT_EQ(result.out, "");
    // The point of every case: the refusal comes before any request reaches the printer.
    EXPECT_TRUE(printer.state().requests.empty());
}

// The start shared by most cases: a printer, an ID and a password on standard input. A case
// appends the rest, for example run_of({"--csv", "{dir}/people.csv"}).
const std::vector<std::string> run_of(std::vector<std::string> more) {
    std::vector<std::string> args{"--printer", "{printer}", "--id", "admin", "--password-stdin"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A list copied from a web page or a word processor: an address holding what shows nothing is
// refused before anything starts, by its row and the character; the file's own byte-order mark
// is its encoding, and a name's is only a warning.
class InvisibleInTheList : public testing::TestWithParam<test_support::InvisibleCase> {};

// The character goes into the name of data row 1 and the email of data row 3. Rows are counted
// without the header, so the refusal names "3행".
TEST_P(InvisibleInTheList, IsRefusedByItsRowAndCharacter) {
    const std::string& c = GetParam().character;
    const platform::TempDir dir("cli-usage-");
    std::ofstream(dir.path() / "people.csv", std::ios::binary)
        << "\xEF\xBB\xBF이름,이메일\n홍" << c << "길동,hong@example.com\n김철수,kim@example.com\n박영희,park"
        << c << "@example.com\n";
    printer_sim::Simulator printer;

    const auto result = run_cli({.args = {"--printer", printer.address(), "--id", "admin", "--password-stdin",
                                          "--csv", (dir.path() / "people.csv").string()},
                                 .input = "pw\n"});

    EXPECT_EQ(result.exit_code, 2) << result.err;
    // Equality, not a search: the whole of standard error is this line, with nothing about the
    // name in row 1.
    EXPECT_EQ(result.err, "3행: 이메일에 보이지 않는 문자(" + GetParam().code + ")가 있습니다\n");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(printer.state().requests.empty());
}

// One test per entry of invisible_cases, named by case_name.
INSTANTIATE_TEST_SUITE_P(Characters, InvisibleInTheList, testing::ValuesIn(test_support::invisible_cases),
                         test_support::case_name);

// Appended to refusals that point to the help, on a line of its own.
const std::string see_help = "\n사용법: scan-addressbook-cli --help";

// Every case expects exit code 2. a_host_name gives nothing but the printer, and its error is
// about the host name, not the missing ID or list. missing_id and check_without_an_id leave out
// --password-stdin yet supply input. same_printer_twice works because run_of already gives
// {printer} once. stray_argument matches only the message's start, since the expanded path follows
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    testing::Values(
        UsageCase{"missing_csv", run_of({}), "pw\n", 2, "등록할 명단을 --csv FILE로 주세요."},
        UsageCase{"missing_printer",
                  {"--id", "admin", "--csv", "{dir}/people.csv", "--password-stdin"},
                  "pw\n",
                  2,
                  "프린터를 --printer IP로 하나 이상 주세요."},
        UsageCase{"missing_id",
                  {"--printer", "{printer}", "--csv", "{dir}/people.csv"},
                  "pw\n",
                  2,
                  "관리자 ID를 --id ID로 주세요."},
        UsageCase{"empty_id",
                  {"--printer", "{printer}", "--id=", "--csv", "{dir}/people.csv"},
                  "pw\n",
                  2,
                  "관리자 ID를 입력하세요."},
        UsageCase{"octal_looking_address",
                  {"--printer", "10.0.0.010", "--csv", "{dir}/people.csv"},
                  "pw\n",
                  2,
                  "10.0.0.010"},
        UsageCase{
            "a_host_name", {"--printer=printer.example.com"}, "pw\n", 2, "printer.example.com" + see_help},
        UsageCase{"same_printer_twice", run_of({"--printer", "{printer}", "--csv", "{dir}/people.csv"}),
                  "pw\n", 2, "같은 프린터가 두 번 주어졌습니다: {printer}" + see_help},
        UsageCase{
            "password_option", run_of({"--password", "S3cret", "--csv", "{dir}/people.csv"}), "pw\n", 2,
            "비밀번호는 명령줄로 받지 않습니다: 명령줄은 이 PC의 다른 사용자에게도 보입니다.\n"
            "표준 입력의 첫 줄로 주려면 --password-stdin을, 아니면 환경 변수 SCAN_ADDRESSBOOK_PASSWORD를 "
            "쓰세요."},
        UsageCase{"password_with_equals", run_of({"--password=S3cret", "--csv", "{dir}/people.csv"}), "pw\n",
                  2, "비밀번호는 명령줄로 받지 않습니다"},
        UsageCase{"unreadable_csv", run_of({"--csv", "{dir}/nobody.csv"}), "pw\n", 2,
                  "CSV 파일을 읽지 못했습니다: {dir}/nobody.csv (파일이 없습니다)"},
        UsageCase{"csv_that_is_a_folder", run_of({"--csv", "{dir}"}), "pw\n", 2,
                  "(파일을 열 수 없습니다 (일반 파일이 아닙니다))"},
        UsageCase{"rule_of_the_window", run_of({"--csv", "{dir}/no_at.csv"}), "pw\n", 2,
                  "이메일이 이상합니다: hong.example.com"},
        // A formula's ";" decides the separator of the file it starts: what is left is no address.
        UsageCase{"formula_left_in_the_email", run_of({"--csv", "{dir}/formula.csv"}), "pw\n", 2,
                  "이메일이 이상합니다: x),b1@example.com (1행: @ 앞에 쉼표, 괄호, 따옴표가 있습니다)"},
        UsageCase{"duplicate_email", run_of({"--csv", "{dir}/duplicate.csv"}), "pw\n", 2,
                  "같은 이메일이 두 번 이상 있습니다: hong@example.com (1, 3행)\n그래도 실행하려면 "
                  "--allow-duplicates를 주세요."},
        UsageCase{"unknown_option", run_of({"--csv", "{dir}/people.csv", "--fast"}), "pw\n", 2,
                  "알 수 없는 옵션입니다: --fast" + see_help},
        UsageCase{"stray_argument", run_of({"{dir}/people.csv"}), "pw\n", 2, "옵션이 아닌 인수입니다: "},
        UsageCase{"option_without_value", run_of({"--csv"}), "pw\n", 2, "--csv 다음에 값이 필요합니다."},
        UsageCase{"csv_twice", run_of({"--csv", "{dir}/people.csv", "--csv={dir}/people.csv"}), "pw\n", 2,
                  "--csv 옵션이 두 번 주어졌습니다."},
        UsageCase{"report_in_no_folder",
                  run_of({"--csv", "{dir}/people.csv", "--report", "{dir}/none/r.json"}), "pw\n", 2,
                  "--report 파일을 쓸 수 없습니다 (폴더가 없거나 폴더 이름입니다): {dir}/none/r.json"},
        // Result files never over an input, however the path is spelt.
        UsageCase{"report_over_the_list",
                  run_of({"--csv", "{dir}/people.csv", "--report", "{dir}/sub/../people.csv"}), "pw\n", 2,
                  "--report 파일이 --csv 파일과 같습니다: {dir}/sub/../people.csv"},
        UsageCase{"receipt_over_the_list_through_a_link",
                  run_of({"--csv", "{dir}/people.csv", "--receipt", "{dir}/link.csv"}), "pw\n", 2,
                  "--receipt 파일이 --csv 파일과 같습니다: {dir}/link.csv"},
        UsageCase{"report_where_a_link_stands",
                  run_of({"--csv", "{dir}/people.csv", "--report", "{dir}/report-link.json"}), "pw\n", 2,
                  "--report 파일을 쓸 수 없습니다: {dir}/report-link.json\n링크입니다."},
        UsageCase{"receipt_over_the_previous_report",
                  run_of({"--csv", "{dir}/people.csv", "--skip-registered", "{dir}/not_a_report.json",
                          "--receipt", "{dir}/./not_a_report.json"}),
                  "pw\n", 2, "--receipt 파일이 --skip-registered 파일과 같습니다: {dir}/./not_a_report.json"},
        UsageCase{"report_and_receipt_one_file",
                  run_of({"--csv", "{dir}/people.csv", "--report", "{dir}/out.csv", "--receipt",
                          "{dir}/sub/../out.csv"}),
                  "pw\n", 2, "--report와 --receipt가 같은 파일입니다: {dir}/sub/../out.csv"},
        UsageCase{"parallel_of_none", run_of({"--csv", "{dir}/people.csv", "--parallel", "0"}), "pw\n", 2,
                  "--parallel은 1에서 8 사이의 수입니다: 0"},
        UsageCase{"parallel_of_nine", run_of({"--csv", "{dir}/people.csv", "--parallel=9"}), "pw\n", 2,
                  "--parallel은 1에서 8 사이의 수입니다: 9"},
        UsageCase{"parallel_of_no_number", run_of({"--csv", "{dir}/people.csv", "--parallel", "4x"}), "pw\n",
                  2, "--parallel은 1에서 8 사이의 수입니다: 4x"},
        UsageCase{"check_with_a_list", run_of({"--check", "--csv", "{dir}/people.csv"}), "pw\n", 2,
                  "--check는 아무것도 등록하지 않으므로 --csv와 함께 쓸 수 없습니다."},
        UsageCase{"check_without_an_id",
                  {"--check", "--printer", "{printer}", "--id="},
                  "pw\n",
                  2,
                  "관리자 ID를 입력하세요."},
        UsageCase{"diagnostics_in_no_folder",
                  run_of({"--csv", "{dir}/people.csv", "--diagnostics", "{dir}/none"}), "pw\n", 2,
                  "--diagnostics 폴더가 없습니다: {dir}/none"},
        UsageCase{
            "not_a_report",
            run_of({"--csv", "{dir}/people.csv", "--skip-registered", "{dir}/not_a_report.json"}), "pw\n", 2,
            "이전 결과 파일을 읽지 못했습니다: {dir}/not_a_report.json (scan-addressbook-cli --report 파일이 "
            "아닙니다)"},
        UsageCase{
            "no_password_anywhere",
            {"--printer", "{printer}", "--id", "admin", "--csv", "{dir}/people.csv"},
            std::nullopt,
            2,
            "비밀번호가 없습니다: 표준 입력이 콘솔이 아니라 물어볼 수 없습니다.\n--password-stdin으로 표준 "
            "입력의 첫 줄에 주거나 환경 변수 SCAN_ADDRESSBOOK_PASSWORD에 넣으세요."}),
    test_support::case_name);

// Help goes to standard output with exit 0 and nothing on standard error. Each listed piece must
// appear in it, the exit code 130 among them.
TEST(Usage, HelpIsKoreanWithAnExample) {
    const auto result = run_cli({.args = {"--help"}, .input = std::nullopt});
    EXPECT_EQ(result.exit_code, 0);
    for (const char* part : {"사용법:", "--printer IP [--printer IP ...] --id ID --csv FILE",
                             "--list-printers", "--password-stdin", "SCAN_ADDRESSBOOK_PASSWORD",
                             "종료 코드:", "130", "예:\n", "HTTPS만 쓰는 복합기:", "--trust-certificate 지문",
                             "SHA-256 지문과 한 글자씩 같은지 비교", "경고 막대는 나오지 않았습니다"})
        EXPECT_NE(result.out.find(part), std::string::npos) << part;
    EXPECT_EQ(result.err, "");
}

// The output is exactly the name, the version from common::program_version and a newline.
TEST(Usage, VersionIsTheProgramsOwn) {
    const auto result = run_cli({.args = {"--version"}, .input = std::nullopt});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, std::string("scan-addressbook-cli ") + common::program_version() + "\n");
}

// On Linux the printers are the CUPS queues that lpstat lists.
TEST(ListPrinters, OneAddressALineAndNothingForNone) {
    // PATH holds only this folder, so the program finds the scripted lpstat instead of the
    // system's.
    platform::TempDir bin{"cli-bin-"};
    // Four queues: a socket port, an IPP URL with a path, an address with leading zeros and a PDF
    // queue with no host.
    test_support::write_script(bin.path(), "lpstat",
                               "echo 'device for Office: socket://192.168.0.21:9100'\n"
                               "echo 'device for Hall: ipp://10.1.2.3/ipp/print'\n"
                               "echo 'device for Old: socket://192.168.010.005:9100'\n"
                               "echo 'device for Pdf: cups-pdf:/'\n");
    const auto listed =
        run_cli({.args = {"--list-printers"}, .input = std::nullopt, .env = {{"PATH", bin.path().string()}}});
    EXPECT_EQ(listed.exit_code, 0);
    // Only what --printer would take: a leading zero is read as octal, another host.
    EXPECT_EQ(listed.out, "10.1.2.3\n192.168.0.21\n");
    EXPECT_EQ(listed.err,
              "주의: 프린터 포트 주소를 건너뜀: 192.168.010.005 (앞에 0이 붙은 숫자(8진수로 읽힘))\n");

    // With no lpstat on PATH, the listing is empty and the program still ends with 0.
    platform::TempDir empty{"cli-bin-"};
    const auto none = run_cli(
        {.args = {"--list-printers"}, .input = std::nullopt, .env = {{"PATH", empty.path().string()}}});
    EXPECT_EQ(none.exit_code, 0);
    EXPECT_EQ(none.out, "");
}

}  // namespace
