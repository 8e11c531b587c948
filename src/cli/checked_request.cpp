/*
 * Checks a run's options into an engine request before anything starts, and reads the
 * administrator's password. check_request tests the cheap conditions first: printers, ID and the
 * diagnostics folder. It then sends --check down its own shorter path. Otherwise it checks the
 * result files' folders, any overlap with an input, and links. Only after that does it read the
 * CSV, apply the window's input rules and any earlier report, and check the entries to be sent for
 * duplicates and warnings. The first problem returns its Korean message. read_password takes one
 * source, then removes the password variable from the environment.
 */
#include "cli/checked_request.h"

#include <cstdio>
#include <filesystem>

#include "cli/report_file.h"
#include "common/secrets.h"
#include "common/text.h"
#include "platform/console_input.h"
#include "platform/replace_file.h"
#include "platform/same_file.h"
#include "user_list/csv_file.h"
#include "user_list/entry_warnings.h"
#include "user_list/run_checks.h"

namespace cli {

namespace {

// Only what is sent somewhere is checked for duplicates and warned of.
user_list::SentEntries sent_entries_of(const automation::RunRequest& request) {
    // Row numbers are positions in request.users counted from 1, so the third user is row 3 in any
    // duplicate or warning message.
    std::vector<std::size_t> row_numbers;
    for (std::size_t i = 0; i < request.users.size(); ++i) row_numbers.push_back(i + 1);
    return user_list::sent_entries(request, row_numbers);
}

// A file to be written at the end must have its folder now: a run is not wasted on a typo.
std::optional<std::string> folder_problem(const std::optional<std::string>& file, const char* flag) {
    if (!file) return std::nullopt;
    const std::filesystem::path path = common::utf8_to_path(*file);
    std::filesystem::path folder = path.parent_path();
    // A bare file name has an empty parent, which stands for the working directory.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // Passes only when the folder exists and the path itself is not a folder. With an error_code,
    // a failed query reads as false, so a folder that cannot be examined is reported as well.
    if (std::filesystem::is_directory(folder, error) && !std::filesystem::is_directory(path, error))
        return std::nullopt;
    return std::string(flag) + " 파일을 쓸 수 없습니다 (폴더가 없거나 폴더 이름입니다): " + *file;
}

// A result file written over an input of the same run would destroy it; the report may replace
// the report --skip-registered read, which is what resuming from it means.
std::optional<std::string> overwrite_problem(const RunOptions& options) {
    // Holds references to the options' own optionals, so each pair below reads the options as
    // given.
    struct File {
        const std::optional<std::string>& path;
        const char* flag;
    };
    const File report{options.report, "--report"}, receipt{options.receipt, "--receipt"};
    const File csv{options.csv, "--csv"}, previous{options.skip_registered, "--skip-registered"};
    const auto same = [](const File& a, const File& b) {
        return a.path && b.path &&
               platform::same_file(common::utf8_to_path(*a.path), common::utf8_to_path(*b.path));
    };
    // Tested in this order, so the first clash listed is the one reported.
    const std::pair<const File&, const File&> over_an_input[] = {
        {report, csv}, {receipt, csv}, {receipt, previous}};
    for (const auto& [output, input] : over_an_input) {
        if (same(output, input))
            return std::string(output.flag) + " 파일이 " + input.flag + " 파일과 같습니다: " + *output.path +
                   "\n입력 파일을 덮어쓰지 않도록 다른 파일 이름을 주세요.";
    }
    if (same(report, receipt))
        return "--report와 --receipt가 같은 파일입니다: " + *options.receipt +
               "\n서로 다른 파일 이름을 주세요.";
    return std::nullopt;
}

// A result file is never written where a link stands (platform::replace_file): said before the run.
std::optional<std::string> link_problem(const std::optional<std::string>& file, const char* flag) {
    std::error_code error;
    // is_symlink looks at the path itself without following it. A path that does not exist yet
    // reads as false, so a new file passes.
    if (!file || !std::filesystem::is_symlink(common::utf8_to_path(*file), error)) return std::nullopt;
    return std::string(flag) + " 파일을 쓸 수 없습니다: " + *file + "\n" +
           std::string(platform::link_refused);
}

// What a check leaves out: it sends no list and writes no result.
std::optional<std::string> option_a_check_refuses(const RunOptions& options) {
    // The first of these that is given, in this order, is named in the message. --show-browser,
    // --parallel, --diagnostics and --trust-certificate stay allowed.
    for (const auto& [given, flag] :
         {std::pair{options.csv.has_value(), "--csv"}, std::pair{options.report.has_value(), "--report"},
          std::pair{options.receipt.has_value(), "--receipt"},
          std::pair{options.skip_registered.has_value(), "--skip-registered"},
          std::pair{options.keep_going, "--keep-going"},
          std::pair{options.allow_duplicates, "--allow-duplicates"}})
        if (given)
            return std::string("--check는 아무것도 등록하지 않으므로 ") + flag + "와 함께 쓸 수 없습니다.";
    return std::nullopt;
}

std::optional<std::string> diagnostics_problem(const std::optional<std::string>& folder) {
    if (!folder) return std::nullopt;
    std::error_code error;
    if (std::filesystem::is_directory(common::utf8_to_path(*folder), error)) return std::nullopt;
    return "--diagnostics 폴더가 없습니다: " + *folder;
}

std::variant<CheckedRequest, std::string> checked_check(const RunOptions& options) {
    if (auto problem = option_a_check_refuses(options)) return *problem;
    // check_request has already made sure admin_id is present. The request built below has no
    // users, so the engine has nothing to register.
    if (auto problem = user_list::check_problem(options.printers, *options.admin_id)) return *problem;
    CheckedRequest checked;
    checked.request.printers = options.printers;
    checked.request.admin_id = *options.admin_id;
    checked.request.headful = options.show_browser;
    checked.request.check = true;
    checked.request.parallel = options.parallel;
    checked.request.certificates.this_run = options.trusted_certificates;
    return checked;
}

using common::password_variable;

PasswordRead password_from(bool from_stdin) {
    if (from_stdin) {
        // Bytes as they come: the password is whatever the script wrote. An empty input is an
        // empty password, as an empty field is in the window.
        if (auto line = platform::read_line(stdin)) return {std::move(line), {}};
        // A read that gives nothing without a stream error is the end of input, for example an
        // empty standard input, and it becomes an empty password. Only a read error is a problem.
        if (!std::ferror(stdin)) return {std::string(), {}};
        return {std::nullopt, "표준 입력에서 비밀번호를 읽지 못했습니다."};
    }
    // The environment variable comes before the console prompt.
    if (auto value = platform::environment_variable(password_variable)) return {std::move(value), {}};
    // With no console there is nobody to ask, so this fails at once instead of waiting.
    if (!platform::stdin_is_console())
        return {std::nullopt,
                "비밀번호가 없습니다: 표준 입력이 콘솔이 아니라 물어볼 수 없습니다.\n"
                "--password-stdin으로 표준 입력의 첫 줄에 주거나 환경 변수 " +
                    std::string(password_variable) + "에 넣으세요."};
    if (auto typed = platform::read_hidden_line("관리자 PW: ")) return {std::move(typed), {}};
    return {std::nullopt, "콘솔에서 비밀번호를 읽지 못했습니다."};
}

}  // namespace

std::variant<CheckedRequest, std::string> check_request(const RunOptions& options) {
    if (options.printers.empty()) return "프린터를 --printer IP로 하나 이상 주세요.";
    if (!options.admin_id) return "관리자 ID를 --id ID로 주세요.";
    if (auto problem = diagnostics_problem(options.diagnostics)) return *problem;
    // --check returns here, so the CSV and result-file checks below never run for it.
    if (options.check) return checked_check(options);
    if (!options.csv) return "등록할 명단을 --csv FILE로 주세요.";
    const std::pair<const std::optional<std::string>&, const char*> results[] = {
        {options.report, "--report"}, {options.receipt, "--receipt"}};
    for (const auto& [file, flag] : results)
        if (auto problem = folder_problem(file, flag)) return *problem;
    // Overlap is tested only after both folders pass, and links only after that.
    if (auto problem = overwrite_problem(options)) return *problem;
    for (const auto& [file, flag] : results)
        if (auto problem = link_problem(file, flag)) return *problem;

    // The CSV is read only once every file check has passed.
    user_list::CsvRead read = user_list::read_people_csv(common::utf8_to_path(*options.csv));
    if (!read.problem.empty())
        return "CSV 파일을 읽지 못했습니다: " + *options.csv + " (" + read.problem + ")";
    if (auto problem = user_list::input_problem(options.printers, *options.admin_id, read.people))
        return *problem;

    CheckedRequest checked;
    automation::RunRequest& request = checked.request;
    request.printers = options.printers;
    request.admin_id = *options.admin_id;
    request.users = std::move(read.people);
    request.headful = options.show_browser;
    request.keep_going = options.keep_going;
    request.parallel = options.parallel;
    request.certificates.this_run = options.trusted_certificates;
    if (options.skip_registered) {
        auto before = read_previous_report(common::utf8_to_path(*options.skip_registered));
        if (auto* problem = std::get_if<std::string>(&before)) return *problem;
        // Skips are worked out against this request's printers and users, before the sent entries
        // are taken from it.
        request.skip =
            skip_registered(std::get<std::vector<OnPrinter>>(before), request.printers, request.users);
    }
    // Duplicates and warnings look only at the entries that will be sent, so an entry skipped on
    // every printer is not counted.
    const user_list::SentEntries sent = sent_entries_of(request);
    if (!options.allow_duplicates) {
        if (auto duplicate = user_list::first_duplicate_email(sent.users))
            return user_list::duplicate_email_text(*duplicate, sent.row_numbers) +
                   "\n그래도 실행하려면 --allow-duplicates를 주세요.";
    }
    const auto warnings = user_list::entry_warnings(sent.users);
    // Warnings are turned into text for standard error but do not stop the run.
    if (!warnings.empty()) checked.warnings = user_list::entry_warnings_text(warnings, sent.row_numbers);
    return checked;
}

PasswordRead read_password(bool from_stdin) {
    PasswordRead read = password_from(from_stdin);
    // Removed whichever source was used, and even when reading failed.
    platform::remove_environment_variable(password_variable);
    return read;
}

}  // namespace cli
