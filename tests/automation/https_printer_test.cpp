// Printers that answer over HTTPS, and pages that lead elsewhere: who the printer is, decided
// before anything is typed. Real Chromium, real TLS, the real pin flag; every login the simulated
// printers see is counted, and a refused printer must have seen none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "automation/engine.h"
#include "automation/printer_url.h"
#include "automation/trust_file.h"
#include "platform/certificate.h"
#include "platform/temp_dir.h"
#include "run_fixture.h"
#include "support/environment.h"
#include "support/named_case.h"
#include "support/processes.h"

namespace {

using automation::PrinterResult;
using automation_test::CapturedLog;
using automation_test::secret_id;
using automation_test::secret_pw;
using automation_test::secured;

// What the printer would be trusted by before the run, besides the system's store.
enum class Before {
    nothing,          // never met
    confirmed,        // its certificate was confirmed (the trust file)
    other_confirmed,  // another certificate was confirmed for it: it changed
    this_run,         // its fingerprint is given for this run
};

enum class Printer {
    http,                      // plain HTTP, as every printer before
    https,                     // https:// typed
    redirects_to_https,        // its HTTP address sends every request to its HTTPS one
    redirects_to_other_host,   // its page sends the browser to another host
    login_link_to_other_host,  // its "로그인" link leads to another host's login form
    frame_from_other_host,     // its work frame shows another host's page
};

struct TrustCase : test_support::NamedCase {
    Printer printer;
    Before before;
    std::optional<bool> answer;  // what the administrator answers; none: no question may come
    bool passes;
    const char* failure_line;  // how the failure's line goes on after "❌ {printer}: "; "" when it passes
};

// A simulated printer of the case and the other host its pages may lead to, both counting logins.
struct Printers {
    explicit Printers(Printer kind) {
        printer_sim::Model model = secured();
        model.https = kind == Printer::https || kind == Printer::redirects_to_https;
        model.http_redirects_to_https = kind == Printer::redirects_to_https;
        if (kind == Printer::redirects_to_other_host || kind == Printer::login_link_to_other_host ||
            kind == Printer::frame_from_other_host) {
            printer_sim::Model elsewhere_model = secured();
            elsewhere_model.host = "127.0.0.2";
            elsewhere.emplace(elsewhere_model);
            std::string& leads_elsewhere = kind == Printer::redirects_to_other_host ? model.redirect_to
                                           : kind == Printer::login_link_to_other_host
                                               ? model.login_link_origin
                                               : model.work_frame_origin;
            leads_elsewhere = elsewhere->origin();
        }
        printer.emplace(model);
    }
    int login_attempts() const {
        return printer->state().login_attempts + (elsewhere ? elsewhere->state().login_attempts : 0);
    }

    std::optional<printer_sim::Simulator> elsewhere;
    std::optional<printer_sim::Simulator> printer;
};

class TrustTest : public testing::TestWithParam<TrustCase> {
protected:
    // The user's configuration folder, of this test alone.
    platform::TempDir config{"config-"};
    test_support::ScopedEnv xdg{"XDG_CONFIG_HOME", test_support::utf8(config.path())};
};

// A certificate that is not the printer's: another simulator's, made with its own key.
platform::CertificateFacts another_certificate() {
    printer_sim::Model model;
    model.https = true;
    const printer_sim::Simulator other(model);
    return *platform::read_certificate(other.certificate_der());
}

TEST_P(TrustTest, DecidesWhoThePrinterIsBeforeTypingAnything) {
    const TrustCase& c = GetParam();
    Printers printers(c.printer);
    const std::string address = printers.printer->address();
    const std::optional<platform::CertificateFacts> certificate =
        platform::read_certificate(printers.printer->certificate_der());

    automation::RunRequest request{.printers = {address},
                                   .admin_id = secret_id,
                                   .admin_pw = secret_pw,
                                   .users = {{"홍길동", "hong@example.com"}},
                                   .headful = false};
    if (c.before == Before::confirmed)
        request.certificates.confirmed = {
            {automation::printer_key(address), certificate->fingerprint, certificate->public_key_pin}};
    const platform::CertificateFacts other = another_certificate();
    if (c.before == Before::other_confirmed)
        request.certificates.confirmed = {
            {automation::printer_key(address), other.fingerprint, other.public_key_pin}};
    if (c.before == Before::this_run) request.certificates.this_run = {certificate->fingerprint};
    std::vector<automation::CertificateQuestion> questions;
    request.certificates.ask = [&](const automation::CertificateQuestion& question) {
        questions.push_back(question);
        return c.answer.value_or(false);
    };

    // The pins of the browser that sends the entry, as its command line holds them.
    std::vector<std::string> pin_flags;
    request.events.entry_started = [&](std::size_t, std::size_t) {
        for (long pid : test_support::descendants_of(getpid())) {
            std::string args = test_support::command_line_of(pid);
            std::replace(args.begin(), args.end(), '\0', ' ');
            const std::size_t at = args.find("--ignore-certificate-errors-spki-list=");
            if (at != std::string::npos) pin_flags.push_back(args.substr(at, args.find(' ', at) - at));
        }
    };

    CapturedLog log;
    const automation::RunReport report = automation::carry_out(request, log.logger());
    const automation::PrinterOutcome& outcome = report.printers.at(0);

    EXPECT_EQ(outcome.result == PrinterResult::completed, c.passes) << outcome.failure << "\n"
                                                                    << log.joined();
    if (!c.passes) {
        EXPECT_TRUE(log.has_prefix(std::string("❌ ") + address + ": " + c.failure_line)) << log.joined();
        EXPECT_EQ(printers.login_attempts(), 0);
        EXPECT_TRUE(printers.printer->state().entries.empty());
    } else {
        EXPECT_EQ(printers.printer->state().entries.size(), 1u);
        EXPECT_EQ(printers.printer->state().logouts, 1);
    }
    ASSERT_EQ(questions.size(), c.answer ? 1u : 0u) << log.joined();
    if (c.answer) {
        EXPECT_EQ(questions[0].printer, address);
        EXPECT_EQ(questions[0].certificate.fingerprint, certificate->fingerprint);
        EXPECT_EQ(questions[0].certificate.subject_name, "RICOH MP C3004 (모의 복합기)");
        EXPECT_TRUE(questions[0].certificate.self_signed);
        EXPECT_EQ(questions[0].previous_fingerprint,
                  c.before == Before::other_confirmed ? other.fingerprint : std::string());
    }
    if (c.before == Before::other_confirmed) {
        EXPECT_TRUE(log.has(
            automation::changed_certificate_text(address, other.fingerprint, certificate->fingerprint)));
    }
    // The report notes an HTTPS printer's certificate whoever trusted it, and only then.
    const bool https = c.printer == Printer::https || c.printer == Printer::redirects_to_https;
    EXPECT_EQ(outcome.certificate, https ? certificate->fingerprint : std::string());
    // Each browser takes the certificate of its printer, and no other.
    for (const std::string& flag : pin_flags)
        EXPECT_EQ(flag, "--ignore-certificate-errors-spki-list=" + certificate->public_key_pin);
    EXPECT_EQ(!pin_flags.empty(), c.passes && (https || c.before == Before::confirmed)) << log.joined();
    // A printer confirmed before is met with the pin alone: nothing is looked at, nothing relaunched.
    if (c.before == Before::confirmed) {
        EXPECT_FALSE(log.has_prefix("주의: 브라우저가 프린터의 인증서를 신뢰하지 않습니다")) << log.joined();
    }
}

const char* not_trusted = "인증서를 신뢰하지 않아 중단했습니다";

INSTANTIATE_TEST_SUITE_P(
    Printers, TrustTest,
    testing::Values(
        TrustCase{"http_as_today", Printer::http, Before::nothing, std::nullopt, true, ""},
        TrustCase{"https_unknown_cancelled", Printer::https, Before::nothing, false, false, not_trusted},
        TrustCase{"https_unknown_trusted", Printer::https, Before::nothing, true, true, ""},
        TrustCase{"https_given_for_this_run", Printer::https, Before::this_run, std::nullopt, true, ""},
        TrustCase{"https_confirmed_before", Printer::https, Before::confirmed, std::nullopt, true, ""},
        TrustCase{"https_changed_refused", Printer::https, Before::other_confirmed, false, false,
                  not_trusted},
        TrustCase{"https_changed_trusted", Printer::https, Before::other_confirmed, true, true, ""},
        TrustCase{"http_redirecting_to_https", Printer::redirects_to_https, Before::nothing, true, true, ""},
        TrustCase{"http_redirecting_to_https_confirmed", Printer::redirects_to_https, Before::confirmed,
                  std::nullopt, true, ""},
        TrustCase{"redirect_to_another_host", Printer::redirects_to_other_host, Before::nothing, std::nullopt,
                  false, "프린터가 다른 주소(127.0.0.2:"},
        TrustCase{"login_link_to_another_host", Printer::login_link_to_other_host, Before::nothing,
                  std::nullopt, false, "프린터가 다른 주소(127.0.0.2:"},
        TrustCase{"frame_from_another_host", Printer::frame_from_other_host, Before::nothing, std::nullopt,
                  false, "프린터가 다른 주소(127.0.0.2:"}),
    test_support::case_name);

// A certificate the system trusts (here a company's authority in the browser's store on Linux, the
// NSS database in $HOME/.pki/nssdb) is taken as the browser takes it: no question, no pin, its
// fingerprint noted.
TEST_F(TrustTest, ACertificateTheSystemTrustsIsUsedWithoutAQuestion) {
    const platform::TempDir home{"home-"};
    const std::filesystem::path store = home.path() / ".pki" / "nssdb";
    std::filesystem::create_directories(store);
    const std::filesystem::path authority = home.path() / "authority.der";
    std::ofstream(authority, std::ios::binary) << printer_sim::test_authority_certificate();
    const std::string database = "sql:" + store.string();
    ASSERT_EQ(std::system(("certutil -N -d '" + database + "' --empty-password").c_str()), 0);
    ASSERT_EQ(std::system(("certutil -A -d '" + database + "' -n test-authority -t C,, -i '" +
                           authority.string() + "'")
                              .c_str()),
              0);
    const test_support::ScopedEnv home_env{"HOME", home.path().string()};

    printer_sim::Model model = secured();
    model.https = true;
    model.certificate_from_authority = true;
    const printer_sim::Simulator printer(model);
    const platform::CertificateFacts certificate = *platform::read_certificate(printer.certificate_der());
    EXPECT_FALSE(certificate.self_signed);
    EXPECT_EQ(certificate.issuer_name, "모의 인증 기관");
    automation::RunRequest request{.printers = {printer.address()},
                                   .admin_id = secret_id,
                                   .admin_pw = secret_pw,
                                   .headful = false,
                                   .check = true};
    int questions = 0;
    request.certificates.ask = [&](const automation::CertificateQuestion&) { return ++questions, false; };
    CapturedLog log;
    const automation::RunReport report = automation::carry_out(request, log.logger());

    EXPECT_EQ(report.printers.at(0).result, PrinterResult::completed) << log.joined();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(report.printers[0].certificate, certificate.fingerprint);
    EXPECT_FALSE(log.has_prefix("주의: 브라우저가 프린터의 인증서를 신뢰하지 않습니다")) << log.joined();
}

// A check on an HTTPS printer ends with its fingerprint, for a script that meets it first.
TEST_F(TrustTest, CheckEndsWithTheFingerprint) {
    Printers printers(Printer::https);
    const std::string address = printers.printer->address();
    const std::string fingerprint =
        platform::read_certificate(printers.printer->certificate_der())->fingerprint;
    automation::RunRequest request{
        .printers = {address}, .admin_id = secret_id, .admin_pw = secret_pw, .headful = false, .check = true};
    request.certificates.this_run = {fingerprint};
    CapturedLog log;
    const automation::RunReport report = automation::carry_out(request, log.logger());
    ASSERT_EQ(report.printers.at(0).result, PrinterResult::completed) << log.joined();
    const std::string& last = log.messages().back();
    EXPECT_TRUE(last.starts_with("✅ " + address + ": 로그인과 주소록 확인 완료 (")) << last;
    EXPECT_TRUE(last.ends_with(", 인증서 SHA-256 " + fingerprint)) << last;
}

}  // namespace
