// What a failure on the list page leaves in the files that travel: the console program's output,
// its report and its receipt quote the printer's screen with no other person's address and no
// credential, and with the run's own entries as they are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "cli_process.h"

namespace {

using namespace cli_test;
using testing::HasSubstr;
using testing::Not;

TEST(QuotedWords, OfAFailureOnTheListHoldNoOtherPersonsAddress) {
    ListFolder folder("이름,이메일\n홍길동,hong@example.com\n");
    printer_sim::Model model = secured();
    model.list_add_link = false;  // the entry fails on the list page, which the failure quotes
    model.list_address_forms = true;
    model.header_shows_user = true;
    model.entries_before = {{"기존직원1", "old1@corp.example", true, false},
                            {"김영희", "younghee.kim@corp.example", true, false},
                            {"홍길동", "hong@example.com", true, false}};
    printer_sim::Simulator printer(model);
    const auto run = run_cli({.args = {"--printer", printer.address(), "--id", secret_id, "--csv",
                                       folder.csv(), "--password-stdin", "--report",
                                       folder.file("report.json"), "--receipt", folder.file("receipt.csv")},
                              .input = secret_pw + "\n"});

    EXPECT_EQ(run.exit_code, 3) << run.err;  // the list's wait for "사용자 추가" timed out
    const std::string report = read_file(folder.file("report.json"));
    const std::string receipt = read_file(folder.file("receipt.csv"));
    EXPECT_THAT(run.out, HasSubstr("] 복합기 화면: "));  // a line of its own, stamped
    for (const auto& [where, text] : {std::pair{"output", run.out}, std::pair{"errors", run.err},
                                      std::pair{"report", report}, std::pair{"receipt", receipt}}) {
        EXPECT_THAT(text, HasSubstr("o***@corp.example")) << where;
        EXPECT_THAT(text, HasSubstr("hong@example.com")) << where;
        for (const std::string& never : {std::string("old1"), std::string("younghee"), secret_id, secret_pw})
            EXPECT_THAT(text, Not(HasSubstr(never))) << where;
    }
}

}  // namespace
