// The administrator's credentials never leave the login form: not to stdout, the log or an error,
// nor to stderr, where a build with the protocol trace writes every message.
#include <gtest/gtest.h>

#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using automation_test::Credentials;
using automation_test::Failure;
using automation_test::run_against;

using automation_test::secret_id;
using automation_test::secret_pw;
const std::string wrong_pw = "Wr0ng-Pw!틀린번호";

struct SecretCase : test_support::NamedCase {
    std::string typed_pw;
    int email_maxlength;  // > 0 makes the run fail after a dump of the inputs, with the printer's screen
    Failure failure;
};

class Secrets : public testing::TestWithParam<SecretCase> {};

TEST_P(Secrets, NeverReachOutputLogOrErrors) {
    const SecretCase& c = GetParam();
    printer_sim::Model model = automation_test::secured();
    model.email_maxlength = c.email_maxlength;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto run =
        run_against(model, {{"홍길동", "hong.gildong@example.com"}}, Credentials{secret_id, c.typed_pw});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(run.failure, c.failure) << run.error;
    for (const std::string& secret : {secret_id, secret_pw, wrong_pw}) {
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
        EXPECT_EQ(err.find(secret), std::string::npos) << secret;
        EXPECT_EQ(run.log.joined().find(secret), std::string::npos) << secret;
        EXPECT_EQ(run.error.find(secret), std::string::npos) << secret;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Secrets,
                         testing::Values(SecretCase{"full_run", secret_pw, 0, Failure::none},
                                         SecretCase{"rejected_login", wrong_pw, 0, Failure::other},
                                         SecretCase{"failed_check_with_dump", secret_pw, 5, Failure::other}),
                         test_support::case_name);

}  // namespace
