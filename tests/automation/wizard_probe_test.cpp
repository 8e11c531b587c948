// Step 12 of the wizard decided by the page that follows the e-mail page, as soon as it shows.
#include <gtest/gtest.h>

#include "automation/recipient_wizard.h"
#include "printer_sim/models.h"
#include "run_fixture.h"
#include "support/named_case.h"

namespace {

using automation::PageAfterEmail;
using printer_sim::Model;
using printer_sim::model_with;

struct ProbeCase : test_support::NamedCase {
    Model model;
    PageAfterEmail expected;
};

// Fills the wizard up to the e-mail page and sends it, as a person would.
void walk_past_email_page(const browser::FrameLocator& work) {
    const browser::Locator next = work.get_by_role("button", "다음으로 이동");
    work.get_by_role("link", "사용자 추가").click();
    work.get_by_role("checkbox", "이메일 수신처").check();
    next.click();
    work.locator("input[name=\"entryNameIn\"]").fill("홍길동");
    next.click();
    work.locator("input[name=\"mailAddressIn\"]").fill("hong@example.com");
    next.click();
}

class Probe : public testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, DecidesByWhatThePageShows) {
    const ProbeCase& c = GetParam();
    printer_sim::Simulator printer(c.model);
    automation_test::CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    walk_past_email_page(list.work());

    // Without a time-out: what the page shows, or states, is what ends the probe.
    EXPECT_EQ(automation::probe_page_after_email(list.work(), 0), c.expected);
    // Looking clicks nothing.
    EXPECT_TRUE(printer.state().entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Probe,
    testing::Values(ProbeCase{"confirmation", {}, PageAfterEmail::confirmation},
                    ProbeCase{"extra_page", model_with([](Model& m) { m.extra_page = true; }),
                              PageAfterEmail::extra_page},
                    // Nothing at all is visible when the probe begins.
                    ProbeCase{"button_shows_late", model_with([](Model& m) {
                                  m.extra_page = true;
                                  m.extra_button_delay_ms = 1000;
                              }),
                              PageAfterEmail::extra_page},
                    // The e-mail page's post is answered with an error page without wizard controls,
                    // which says so: neither, at once.
                    ProbeCase{"error_page", model_with([](Model& m) { m.fail_on_submission = 3; }),
                              PageAfterEmail::neither}),
    test_support::case_name);

}  // namespace
