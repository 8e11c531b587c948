#include "cli/program.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "automation/asked_run.h"
#include "automation/diagnostic_file.h"
#include "automation/run_narration.h"
#include "automation/trust_file.h"
#include "browser/driver.h"
#include "cli/arguments.h"
#include "cli/checked_request.h"
#include "cli/exit_code.h"
#include "cli/report_file.h"
#include "common/outside_text.h"
#include "common/secrets.h"
#include "common/text.h"
#include "common/ui_logger.h"
#include "common/version.h"
#include "platform/console_code_page.h"
#include "platform/interrupts.h"
#include "platform/printer_discovery.h"
#include "platform/replace_file.h"
#include "user_list/printer_address.h"
#include "user_list/receipt.h"

namespace cli {

namespace {

void say(std::FILE* to, const std::string& raw) {
    const std::string text = common::shown_text(raw, common::LineBreaks::keep);
    std::fputs(text.c_str(), to);
    if (!text.empty() && text.back() != '\n') std::fputc('\n', to);
    std::fflush(to);
}

int list_printers() {
    const user_list::PortAddresses ports =
        user_list::sort_port_addresses(platform::get_installed_printer_ips());
    for (const std::string& ip : ports.usable) say(stdout, ip);
    for (const auto& skipped : ports.skipped) say(stderr, user_list::skipped_port_text(skipped));
    return success;
}

// What the console knows of certificates: the window's confirmations (a damaged file is named on
// standard error too), and no one to ask: a certificate neither trusted nor confirmed ends its
// printer's run, saying what to add to the command line once its fingerprint is compared.
void trust_certificates(automation::CertificateTrust& trust, common::UILogger& log) {
    automation::TrustFileRead read = automation::read_trust_file(automation::trust_file_path());
    if (!read.problem.empty()) {
        log.log("주의: " + read.problem);
        say(stderr, "주의: " + read.problem);
    }
    trust.confirmed = std::move(read.confirmed);
    trust.ask = [](const automation::CertificateQuestion& q) {
        const std::string& now = q.certificate.fingerprint;
        const std::string what =
            q.previous_fingerprint.empty()
                ? q.printer + ": 이 PC가 모르는 HTTPS 인증서입니다 (SHA-256 " + now +
                      "). 복합기 조작부나 웹 페이지에 나오는 인증서 지문과 같은지 확인하고, 같으면 "
                : q.printer + ": HTTPS 인증서가 바뀌었습니다 (이전 " + q.previous_fingerprint + ", 지금 " +
                      now +
                      "). 누군가 가로채고 있을 수 있습니다. 복합기의 인증서를 새로 만든 것이 확실할 때만 ";
        say(stderr, what + "--trust-certificate " + now + " 를 붙여 다시 실행하세요.");
        return false;
    };
}

// The files asked for; a file that could not be written turns a finished run into a failure,
// since a script would go on without it. Each is written under `writing`, which a second Ctrl+C
// waits for: a rename is not cut off halfway.
ExitCode write_results(const RunOptions& options, const automation::RunReport& report,
                       const common::UserList& users, ExitCode code, std::mutex& writing) {
    bool written = true;
    if (options.report) {
        std::lock_guard hold(writing);
        if (auto why =
                platform::replace_file(common::utf8_to_path(*options.report), report_json(report, users))) {
            say(stderr, "결과 파일을 쓰지 못했습니다: " + *options.report + " (" + *why + ")");
            written = false;
        }
    }
    if (options.diagnostics) {
        for (const automation::PrinterOutcome& printer : report.printers) {
            if (!printer.diagnostic) continue;
            const std::filesystem::path file =
                common::utf8_to_path(*options.diagnostics) /
                common::utf8_to_path(automation::diagnostic_file_name(*printer.diagnostic));
            std::lock_guard hold(writing);
            if (auto why = platform::replace_file(file, automation::diagnostic_html(*printer.diagnostic))) {
                say(stderr, "진단 파일을 쓰지 못했습니다: " + common::path_to_utf8(file) + " (" + *why + ")");
                written = false;
            } else {
                say(stderr, "진단 정보 저장: " + common::path_to_utf8(file));
            }
        }
    }
    if (options.receipt) {
        std::lock_guard hold(writing);
        if (auto why = user_list::write_receipt(common::utf8_to_path(*options.receipt),
                                                user_list::receipt_lines(report, users))) {
            say(stderr, "영수증 파일을 쓰지 못했습니다: " + *options.receipt + " (" + *why + ")");
            written = false;
        }
    }
    return written || code == interrupted ? code : other_failure;
}

// The console program's run or check, as its options ask for it.
int register_or_check(const RunOptions& options, platform::Utf8ConsoleOutput& console) {
    auto checked = check_request(options);
    if (auto* problem = std::get_if<std::string>(&checked)) {
        say(stderr, *problem);
        return bad_usage;
    }
    CheckedRequest& accepted = std::get<CheckedRequest>(checked);
    if (!accepted.warnings.empty()) say(stderr, accepted.warnings);
    PasswordRead password = read_password(options.password_stdin);
    if (!password.password) {
        say(stderr, password.problem);
        return bad_usage;
    }
    automation::RunRequest& request = accepted.request;
    // Copied, then wiped: a moved short string leaves its characters where they were.
    request.admin_pw = *password.password;
    common::wipe(*password.password);

    common::UILogger log;
    // Set by a second Ctrl+C before it kills the browsers. The printers' runs then fail for want of
    // a browser: that is the stop, not a printer's failure, so the log is closed first; and the
    // interrupt's thread ends the program before a result file is begun.
    std::atomic<bool> ending_at_once{false};
    std::mutex writing;
    // First Ctrl+C: the run stops after the current entry, logged out. Second: the program ends at
    // once, but only after the browsers are killed (their profiles, with the printer's session
    // cookie, removed) and a result file already being written is renamed into place.
    platform::InterruptRequests interrupts([&log, &console, &ending_at_once, &writing](int count) {
        if (count == 1) {
            log.log(automation::stop_requested_line);
            return;
        }
        ending_at_once = true;
        // What the killed browsers' end makes the run say is no outcome: nothing more is logged.
        log.close();
        browser::kill_all_browsers();
        writing.lock();
        console.restore();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(interrupted);
    });
    request.stop_requested = [&interrupts] { return interrupts.stop_requested(); };
    trust_certificates(request.certificates, log);
    const automation::AskedRun ran = automation::run_as_asked(request, log);
    if (!ran.report) {
        // A request that cannot start: no browser on this PC.
        say(stderr, ran.not_started);
        return other_failure;
    }
    // Ending at once: the interrupt's thread ends the program, nothing more is written.
    while (ending_at_once) std::this_thread::sleep_for(std::chrono::seconds(1));
    const automation::RunReport& report = *ran.report;
    for (const automation::PrinterOutcome& printer : report.printers)
        say(stderr, automation::printer_summary(printer, report.check));
    return write_results(options, report, request.users, exit_code_of(report), writing);
}

}  // namespace

int run_program(const std::vector<std::string>& args) {
    // Before the first word: the help, the prompt and the log are UTF-8.
    platform::Utf8ConsoleOutput console;
    try {
        const Arguments parsed = parse_arguments(args);
        if (const auto* problem = std::get_if<UsageProblem>(&parsed)) {
            say(stderr, problem->text);
            return bad_usage;
        }
        if (const auto* mode = std::get_if<Mode>(&parsed)) {
            if (*mode == Mode::help) say(stdout, usage_text());
            if (*mode == Mode::version)
                say(stdout, std::string("scan-addressbook-cli ") + common::program_version());
            if (*mode == Mode::list_printers) return list_printers();
            return success;
        }
        return register_or_check(std::get<RunOptions>(parsed), console);
    } catch (const std::exception& e) {
        say(stderr, std::string("오류: ") + e.what());
        return other_failure;
    }
}

}  // namespace cli
