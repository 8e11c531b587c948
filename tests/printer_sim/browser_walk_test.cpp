// The simulator as the program meets it: the whole add-user wizard in a real headless Chromium,
// driven through the browser layer by the names the program uses.
#include <gtest/gtest.h>

#include "browser/driver.h"
#include "printer_sim/printer_sim.h"
#include "support/test_browser.h"

namespace printer_sim {
namespace {

// Each switch set here shows up in the walk: extra_page needs the second click on the next button,
// login_dialog and list_dialog open the dialogs the handler below dismisses, and email_pads_value
// is checked after the e-mail field loses focus.
TEST(PrinterSimInBrowser, WalksTheWholeWizardAndStoresTheEntry) {
    Model model;
    model.extra_page = true;
    model.login_dialog = true;
    model.list_dialog = true;
    model.email_pads_value = true;
    Simulator sim(model);

    browser::Driver driver;
    // Launches headless from the path test_support::test_browser() gives, so no window is needed
    // on the machine that runs the test.
    browser::Browser chromium = driver.launch({.executable = test_support::test_browser(), .headless = true});
    browser::Page page = chromium.new_context().new_page();
    // Dismisses every dialog the page opens, including those the model's login_dialog and
    // list_dialog switches add.
    page.on_dialog([](browser::Dialog& dialog) { dialog.dismiss(); });
    page.goto_url(sim.main_url());

    const browser::FrameLocator header = page.frame_locator("[title=\"머리글 영역\"]");
    header.get_by_role("link", "로그인").click();
    page.locator("input[name=\"userid_work\"]").fill("admin");
    // The password is left empty to match the model's default admin_pw.
    page.locator("input[name=\"password_work\"]").fill("");
    page.get_by_role("button", "로그인").click();

    const browser::FrameLocator work = page.frame_locator("frame[name=\"work\"]");
    work.get_by_role("link", "장치 관리").hover();
    work.get_by_role("link", "주소록").click();
    // Waits for the list's status text, so the wizard starts only once the address book has
    // loaded.
    work.get_by_text("완료됨").first().wait_for();

    // One locator is made once and clicked on each wizard page, matched by the button's accessible
    // name.
    const browser::Locator next = work.get_by_role("button", "다음으로 이동");
    work.get_by_role("link", "사용자 추가").click();
    work.get_by_role("checkbox", "이메일 수신처").check();
    next.click();
    work.locator("input[name=\"entryNameIn\"]").fill("홍길동");
    next.click();
    const browser::Locator email =
        work.locator("tr").filter_has_text("이메일 주소(필수)").first().locator("input[type='text']").first();
    email.fill("hong@example.com");
    // Tab moves focus out of the field, which lets the model's padding appear. The entry checked
    // at the end holds the address without the spaces.
    page.keyboard().press("Tab");
    EXPECT_EQ(email.input_value(), "  hong@example.com  ");  // the model's own padding
    work.get_by_role("checkbox", "수신처와 발신자로 모두 등록").check();
    next.click();
    next.click();  // the extra page
    work.get_by_role("button", "확인").click();
    // The add-user link showing again marks the return to the list after the confirmation.
    work.get_by_role("link", "사용자 추가").wait_for();
    work.get_by_role("link", "새로 고침").click();
    work.get_by_text("완료됨").first().wait_for();
    header.get_by_role("link", "로그아웃").click();
    header.get_by_role("link", "로그인").wait_for();

    // Read after logout, so the counts cover the whole walk: one login, one logout, and no session
    // left open.
    State state = sim.state();
    ASSERT_EQ(state.entries.size(), 1u);
    EXPECT_EQ(state.entries[0].name, "홍길동");
    EXPECT_EQ(state.entries[0].email, "hong@example.com");
    EXPECT_TRUE(state.entries[0].destination);
    EXPECT_TRUE(state.entries[0].sender);
    EXPECT_EQ(state.logins, 1);
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
}

}  // namespace
}  // namespace printer_sim
