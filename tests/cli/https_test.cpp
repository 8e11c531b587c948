// The console program and a printer that answers only over HTTPS: a certificate it has not seen
// ends that printer's run before any login, saying which option to add; given that option, the run
// goes on and says nothing to the trust file, which only the window writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_fixture.h"
#include "cli_process.h"
#include "platform/certificate.h"

namespace {

using namespace cli_test;

// Writes the fingerprint as a script might paste it. The cast to unsigned char keeps std::tolower
// away from negative values.
std::string lower_without_colons(std::string text) {
    std::erase(text, ':');
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A simulated printer that answers only over HTTPS, with the secret login, the fingerprint of its
// certificate, a list of one person, and a configuration folder of the test's own, passed as
// XDG_CONFIG_HOME so no trust file outside it is read or written.
class HttpsCli : public testing::Test {
protected:
    printer_sim::Model https_model() {
        printer_sim::Model model = secured();
        model.https = true;
        return model;
    }
    printer_sim::Simulator printer{https_model()};
    // This initializer reads `printer`, and members start in declaration order, so `printer` must
    // stay declared above it.
    const std::string fingerprint = platform::read_certificate(printer.certificate_der())->fingerprint;
    ListFolder folder{"이름,이메일\n홍길동,hong@example.com\n"};
    platform::TempDir config{"config-"};

    // Every run logs in with the secret id, gives the password on standard input followed by a
    // newline, and adds `more` after those arguments.
    CliResult run(std::vector<std::string> more) {
        std::vector<std::string> args{"--printer", printer.address(), "--id", secret_id, "--password-stdin"};
        args.insert(args.end(), more.begin(), more.end());
        return run_cli(
            {.args = args, .input = secret_pw + "\n", .env = {{"XDG_CONFIG_HOME", config.path().string()}}});
    }
    // This program's part of the configuration folder (the browser keeps its crash reports beside it).
    bool nothing_stored() const { return !std::filesystem::exists(config.path() / "scan-addressbook"); }
    // The trust file the window writes, inside the test's configuration folder.
    std::filesystem::path trust_file() const {
        return config.path() / "scan-addressbook" / "certificates.json";
    }
};

TEST_F(HttpsCli, AnUnknownCertificateFailsBeforeLoginNamingTheOption) {
    const auto first = run({"--csv", folder.csv(), "--report", folder.file("first.json")});
    // Exit code 4 is the untrusted certificate; no login attempt shows the run stopped before
    // logging in.
    EXPECT_EQ(first.exit_code, 4) << first.err;
    EXPECT_NE(first.err.find(printer.address() + ": 이 PC가 모르는 HTTPS 인증서입니다 (SHA-256 " +
                             fingerprint + ")"),
              std::string::npos)
        << first.err;
    EXPECT_NE(first.err.find("--trust-certificate " + fingerprint + " 를 붙여 다시 실행하세요."),
              std::string::npos)
        << first.err;
    EXPECT_NE(first.out.find("] ❌ " + printer.address() + ": 인증서를 신뢰하지 않아 중단했습니다\n"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(printer.state().login_attempts, 0);
    // The report still records the certificate's fingerprint for that printer.
    EXPECT_EQ(read_json(folder.file("first.json"))["printers"][0]["certificate"], fingerprint);

    // As a script pastes it: no colons, lower case.
    const auto trusted = run({"--csv", folder.csv(), "--report", folder.file("second.json"),
                              "--trust-certificate", lower_without_colons(fingerprint)});
    // The reformatted fingerprint is accepted, and the run stores the one entry.
    EXPECT_EQ(trusted.exit_code, 0) << trusted.err << trusted.out;
    EXPECT_EQ(stored_names(printer), std::vector<std::string>{"홍길동"});
    const nlohmann::json report = read_json(folder.file("second.json"));
    EXPECT_EQ(report["printers"][0]["certificate"], fingerprint);
    EXPECT_EQ(report["printers"][0]["outcome"], "completed");
    // Trusted for that run only: nothing was stored.
    EXPECT_TRUE(nothing_stored());
}

TEST_F(HttpsCli, CheckPrintsTheFingerprintAndWritesNothing) {
    const auto unknown = run({"--check"});
    // --check also stops at the unknown certificate, with code 4 and the option to add.
    EXPECT_EQ(unknown.exit_code, 4) << unknown.err;
    EXPECT_NE(unknown.err.find("--trust-certificate " + fingerprint), std::string::npos) << unknown.err;
    EXPECT_EQ(printer.state().login_attempts, 0);

    const auto trusted = run({"--check", "--trust-certificate", fingerprint});
    EXPECT_EQ(trusted.exit_code, 0) << trusted.err;
    // Once trusted, the check's report includes the fingerprint.
    EXPECT_NE(trusted.err.find(", 인증서 SHA-256 " + fingerprint + "\n"), std::string::npos) << trusted.err;
    EXPECT_TRUE(nothing_stored());
}

TEST_F(HttpsCli, ADamagedTrustFileIsNamedAndTrustedInNothing) {
    // The file is cut off in the middle of its JSON, so it cannot be parsed.
    std::filesystem::create_directories(trust_file().parent_path());
    const std::string damaged = "{\"format\": \"scan-addressbook confirmed certificates\", \"printers\": [";
    std::ofstream(trust_file(), std::ios::binary) << damaged;

    const auto result = run({"--check"});
    // A damaged file trusts nothing, so the certificate is still unknown and the code is 4.
    EXPECT_EQ(result.exit_code, 4) << result.err;
    EXPECT_NE(
        result.err.find("주의: 인증서 확인 파일이 손상되어 그 안의 인증서를 하나도 신뢰하지 않습니다: " +
                        trust_file().string()),
        std::string::npos)
        << result.err;
    // The warning names the file, and the file is left exactly as it was.
    EXPECT_EQ(read_file(trust_file()), damaged);
}

TEST_F(HttpsCli, AFingerprintOfAnotherFormIsBadUsage) {
    // Dropping the first three characters leaves a value not in either accepted form: bad usage,
    // code 2. No request at all reached the printer.
    const auto result = run({"--check", "--trust-certificate", fingerprint.substr(3)});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find("--trust-certificate의 값은 인증서의 SHA-256 지문"), std::string::npos)
        << result.err;
    EXPECT_TRUE(printer.state().requests.empty());
}

}  // namespace
