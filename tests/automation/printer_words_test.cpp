// The printer's words as a failure quotes them: other people's addresses masked, the run's own as
// they are, and the credentials hidden, whatever the page shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "automation/printer_screen.h"
#include "printer_sim/models.h"
#include "run_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The list as a model with others' entries shows it, every address in several forms.
printer_sim::Model list_of_others(printer_sim::Model model = {}) {
    model.list_address_forms = true;
    model.header_shows_user = true;
    model.entries_before = {{"기존직원1", "old1@corp.example", true, false},
                            {"김영희", "younghee.kim@corp.example", true, false},
                            {"홍길동", "hong@example.com", true, false}};
    return model;
}

TEST(PrinterWords, OnTheListMaskOthersAddressesAndKeepTheRunsOwn) {
    printer_sim::Simulator printer(list_of_others());
    automation_test::CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    list.work().locator("#listStatus").wait_for();
    std::string failure;
    try {
        automation::with_printer_screen(
            list.work(), {.admin_id = "admin", .admin_pw = "", .own_emails = {" Hong@Example.com"}},
            [] { throw std::runtime_error("실패"); });
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    EXPECT_THAT(failure, HasSubstr("실패\n복합기 화면: "));
    EXPECT_THAT(failure, HasSubstr("기존직원1 o***@corp.example"));
    EXPECT_THAT(failure, HasSubstr("김영희 y***@corp.example"));
    EXPECT_THAT(failure, HasSubstr("홍길동 hong@example.com"));
    EXPECT_THAT(failure, Not(HasSubstr("old1")));
    EXPECT_THAT(failure, Not(HasSubstr("younghee")));
}

// A refusal that echoes the ID it was sent and names someone to ask.
TEST(PrinterWords, OfARefusedLoginHideTheIdAndMaskAddresses) {
    printer_sim::Model model = automation_test::secured();
    model.login_error_suffix = " (사용자 " + automation_test::secret_id + ", 문의: help.desk@corp.example)";
    const auto run = automation_test::run_against(model, {{"홍길동", "hong@example.com"}},
                                                  {automation_test::secret_id, "Wr0ng-Pw!틀린번호"});
    EXPECT_THAT(run.error, HasSubstr("\n복합기 메시지: "));
    EXPECT_THAT(run.error, HasSubstr("(사용자 [숨김], 문의: h***@corp.example)"));
    for (const std::string& text : {run.error, run.log.joined()}) {
        EXPECT_THAT(text, Not(HasSubstr(automation_test::secret_id)));
        EXPECT_THAT(text, Not(HasSubstr("help.desk")));
    }
}

}  // namespace
