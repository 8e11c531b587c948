// Redaction in the page itself before its picture is taken: the one definition of an address for
// the page and for C++, the credentials in every spelling the file knows, a picture whose pixels
// hold no ID, and a page held still while it is pictured.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "automation/diagnostic_capture.h"
#include "automation/diagnostic_file.h"
#include "browser/driver.h"
#include "common/email_addresses.h"
#include "printer_sim/models.h"
#include "redaction_cases.h"
#include "run_fixture.h"
#include "support/test_browser.h"

namespace {

using automation::DiagnosticSecrets;
using redaction_cases::AddressCase;
using redaction_cases::TextCase;

// One browser for every row of a table: each row is a trace of the test, not a browser of its own.
class OneBrowser : public testing::Test {
protected:
    browser::Driver driver;
    browser::Browser browser = driver.launch({.executable = test_support::test_browser(), .headless = true});
    browser::Page page = browser.new_context().new_page();
};

automation::Diagnostic capture(browser::Browser& browser, browser::Page& page,
                               const DiagnosticSecrets& secrets) {
    return automation::capture_diagnostic(browser, page, "127.0.0.1",
                                          std::make_exception_ptr(std::runtime_error("실패")), {}, secrets);
}

// ---- one definition of an address -------------------------------------------------------------

using EmailAddresses = OneBrowser;

TEST_F(EmailAddresses, AreTheSameToCAndToThePage) {
    std::vector<std::string> keep;
    for (const std::string& own : redaction_cases::own_addresses)
        keep.push_back(common::normalised_address(own));
    for (const AddressCase& c : redaction_cases::address_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> found;
        for (const common::FoundAddress& address : common::find_email_addresses(c.text))
            found.push_back(address.address);
        EXPECT_EQ(found, c.found) << "C++";
        EXPECT_EQ(common::mask_email_addresses(c.text, redaction_cases::own_addresses), c.masked) << "C++";

        const nlohmann::json in_page = page.locator("html").evaluate(
            "(el, arg) => { const addresses = " + common::email_addresses_js() +
                "; return {found: addresses.find(arg.text).map((f) => f.address),"
                " masked: addresses.mask(arg.text, new Set(arg.keep))}; }",
            {{"text", c.text}, {"keep", keep}});
        EXPECT_EQ(in_page["found"].get<std::vector<std::string>>(), c.found) << "page";
        EXPECT_EQ(in_page["masked"].get<std::string>(), c.masked) << "page";
    }
}

// ---- the page's own redaction: the file's tables in text, attributes and the title -------------

struct InPageCase {
    std::string name;
    DiagnosticSecrets secrets;
    std::string in, out;
};

std::vector<InPageCase> in_page_cases() {
    std::vector<InPageCase> cases;
    const auto add = [&](const std::string& prefix, const DiagnosticSecrets& secrets, const auto& rows) {
        for (const TextCase& row : rows) cases.push_back({prefix + row.name, secrets, row.in, row.out});
    };
    add("credentials_", redaction_cases::secrets, redaction_cases::credential_cases);
    add("addresses_", redaction_cases::secrets, redaction_cases::address_cases_with_secrets);
    add("common_word_id_", redaction_cases::common_word_id, redaction_cases::common_word_id_cases);
    const DiagnosticSecrets own{.admin_id = "", .admin_pw = "", .own_emails = redaction_cases::own_addresses};
    for (const AddressCase& row : redaction_cases::address_cases)
        cases.push_back({"address_" + row.name, own, row.text, row.masked});
    return cases;
}

using PageRedaction = OneBrowser;

TEST_F(PageRedaction, IsTheFilesInTextAttributesAndTheTitle) {
    for (const InPageCase& c : in_page_cases()) {
        SCOPED_TRACE(c.name);
        page.goto_url(
            "data:text/html;charset=utf-8,<title>x</title><p id=\"text\"></p><p id=\"tip\" title=\"\">x</p>");
        page.locator("html").evaluate(
            "(el, text) => { document.querySelector('title').textContent = text;"
            " document.getElementById('text').textContent = text; document.getElementById('tip').title = "
            "text; }",
            c.in);
        const automation::Diagnostic d = capture(browser, page, c.secrets);
        const nlohmann::json shown = page.locator("html").evaluate(
            "() => [document.querySelector('title').textContent, document.getElementById('text').textContent,"
            " document.getElementById('tip').title]");
        EXPECT_EQ(shown[0].get<std::string>(), c.out) << "title";
        EXPECT_EQ(shown[1].get<std::string>(), c.out) << "text";
        EXPECT_EQ(shown[2].get<std::string>(), c.out) << "attribute";
        EXPECT_FALSE(d.screenshot_png.empty()) << d.screenshot_note;
    }
}

// ---- text a reader sees as one -----------------------------------------------------------------

class InPage : public OneBrowser {
protected:
    std::string text_of(const std::string& id) {
        return page.locator("#" + id).evaluate("(el) => el.textContent").get<std::string>();
    }
};

TEST_F(InPage, AnAddressBrokenByInlineMarkupIsOneAndCellsAreTwo) {
    page.goto_url(
        "data:text/html;charset=utf-8,"
        "<p id=\"a\">kim<wbr>@corp.co.kr</p>"
        "<p id=\"b\"><span>k</span>im@<b>corp</b><!-- -->.co.kr</p>"
        "<table><tr><td id=\"c\">kim</td><td id=\"d\">@corp.co.kr</td></tr></table>"
        "<p id=\"e\">hong<wbr>@example.com</p>"
        "<iframe srcdoc=\"<p>lee@corp.example</p>\"></iframe>");
    page.frame_locator("iframe").locator("p").wait_for();  // else the capture stops it loading
    const automation::Diagnostic d =
        capture(browser, page, {.admin_id = "", .admin_pw = "", .own_emails = {"hong@example.com"}});

    EXPECT_EQ(text_of("a"), "k***@corp.co.kr");
    EXPECT_EQ(text_of("b"), "k***@corp.co.kr");
    EXPECT_EQ(text_of("c"), "kim");
    EXPECT_EQ(text_of("d"), "@corp.co.kr");
    EXPECT_EQ(text_of("e"), "hong@example.com");
    // The srcdoc frame redacted as the frame it is, not reloaded: the picture stays.
    EXPECT_EQ(page.frame_locator("iframe").locator("p").evaluate("(el) => el.textContent"),
              "l***@corp.example");
    EXPECT_FALSE(d.screenshot_png.empty()) << d.screenshot_note;
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].html.find("lee@"), std::string::npos) << d.frames[0].html;
    EXPECT_EQ(d.frames[1].html.find("lee@"), std::string::npos) << d.frames[1].html;
}

// ---- what the picture shows ---------------------------------------------------------------------

struct PixelDifference {
    int width = 0, height = 0;
    int differing = 0;                             // pixels
    int left = 0, top = 0, right = 0, bottom = 0;  // the box they lie in
};

// Two PNG pictures (base64) decoded by the browser and compared pixel by pixel.
PixelDifference compare_pictures(browser::Page& scratch, const std::string& a, const std::string& b) {
    const nlohmann::json result = scratch.locator("html").evaluate(R"JS(async (el, pictures) => {
        const pixels = async (base64) => {
            const blob = await (await fetch('data:image/png;base64,' + base64)).blob();
            const bitmap = await createImageBitmap(blob);
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            return context.getImageData(0, 0, bitmap.width, bitmap.height);
        };
        const [x, y] = [await pixels(pictures[0]), await pixels(pictures[1])];
        if (x.width !== y.width || x.height !== y.height) return {width: -1};
        let differing = 0, left = x.width, top = x.height, right = -1, bottom = -1;
        for (let row = 0; row < x.height; ++row) {
            for (let column = 0; column < x.width; ++column) {
                const at = (row * x.width + column) * 4;
                if (x.data[at] === y.data[at] && x.data[at + 1] === y.data[at + 1] && x.data[at + 2] === y.data[at + 2])
                    continue;
                ++differing;
                left = Math.min(left, column);
                right = Math.max(right, column);
                top = Math.min(top, row);
                bottom = Math.max(bottom, row);
            }
        }
        return {width: x.width, height: x.height, differing, left, top, right, bottom};
    })JS",
                                                                   nlohmann::json::array({a, b}));
    return {result.value("width", 0), result.value("height", 0), result.value("differing", 0),
            result.value("left", 0),  result.value("top", 0),    result.value("right", 0),
            result.value("bottom", 0)};
}

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where the header frame is drawn, in the picture's pixels.
Box header_frame(browser::Page& page) {
    const nlohmann::json box = page.locator("[title=\"머리글 영역\"]")
                                   .evaluate(
                                       "(el) => { const r = el.getBoundingClientRect(); return [r.left, "
                                       "r.top, r.right, r.bottom]; }");
    return {box[0].get<double>(), box[1].get<double>(), box[2].get<double>(), box[3].get<double>()};
}

// A model whose header says who is logged in: in the picture the ID's pixels are those of "[숨김]",
// whatever else the page shows.
TEST(DiagnosticPicture, ShowsNoIdWhereTheHeaderNamesTheUser) {
    printer_sim::Simulator printer(
        printer_sim::model_with([](printer_sim::Model& m) { m.header_shows_user = true; }));
    automation_test::CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    list.work().locator("#listStatus").wait_for();
    const browser::Locator user = list.page().frame_locator("[title=\"머리글 영역\"]").locator("td.user");
    ASSERT_EQ(user.evaluate("(el) => el.textContent"), "로그인 사용자: admin");

    const automation::Diagnostic d =
        capture(list.browser(), list.page(), {.admin_id = "admin", .admin_pw = "", .own_emails = {}});
    ASSERT_FALSE(d.screenshot_png.empty()) << d.screenshot_note;
    // The page as the picture was taken of it, and the same page with the ID back in its place.
    EXPECT_EQ(user.evaluate("(el) => el.textContent"), "로그인 사용자: [숨김]");
    const std::string without_id = list.page().screenshot();
    user.evaluate("(el) => { el.textContent = '로그인 사용자: admin'; }");
    const std::string with_id = list.page().screenshot();

    browser::Page scratch = list.browser().new_context().new_page();
    const PixelDifference same = compare_pictures(scratch, d.screenshot_png, without_id);
    ASSERT_GT(same.width, 0);
    EXPECT_EQ(same.differing, 0);
    const PixelDifference shown = compare_pictures(scratch, d.screenshot_png, with_id);
    EXPECT_GT(shown.differing, 0) << "the ID would show in these pixels";
    // Only the header, where the ID stands (its row laid out anew around it), differs.
    const Box header = header_frame(list.page());
    EXPECT_GE(shown.left, header.left);
    EXPECT_LE(shown.right, header.right);
    EXPECT_GE(shown.top, header.top);
    EXPECT_LE(shown.bottom, header.bottom);
    // The ID hidden as a word, never inside the page's own names.
    for (const automation::Diagnostic::Frame& frame : d.frames) {
        EXPECT_EQ(frame.html.find("로그인 사용자: admin"), std::string::npos);
        EXPECT_EQ(frame.url.find("[숨김]"), std::string::npos) << frame.url;
    }
}

// A list that draws its addresses again every few milliseconds: held still, it is pictured as
// redacted, the same as a still copy masked by hand, never as the printer drew it.
TEST(DiagnosticPicture, OfAPageThatRepaintsItselfIsOfThePageAsRedacted) {
    printer_sim::Simulator printer(printer_sim::model_with([](printer_sim::Model& m) {
        m.list_repaints = true;
        m.entries_before = {{"김영희", "younghee.kim@corp.example", true, false},
                            {"이철수", "cheolsu.lee@corp.example", true, false}};
    }));
    automation_test::CapturedLog log;
    automation_test::OpenList list(printer, log.logger());
    list.work().locator("#listStatus").wait_for();

    const automation::Diagnostic d =
        capture(list.browser(), list.page(), {.admin_id = "admin", .admin_pw = "", .own_emails = {}});
    ASSERT_FALSE(d.screenshot_png.empty()) << d.screenshot_note;

    // Still copies of the list, each cell's text set by hand: masked as the file masks, and as drawn.
    const browser::Locator cells = list.work().locator("table.list tr td:nth-child(3)");
    const auto pictured_with = [&](const std::vector<std::string>& texts) {
        const auto hold = list.page().hold_still();
        for (std::size_t i = 0; i < texts.size(); ++i)
            cells.nth(static_cast<int>(i)).evaluate("(el, text) => { el.textContent = text; }", texts[i]);
        return list.page().screenshot();
    };
    const std::string masked = pictured_with({"y***@corp.example", "c***@corp.example"});
    const std::string as_drawn = pictured_with({"younghee.kim@corp.example", "cheolsu.lee@corp.example"});

    browser::Page scratch = list.browser().new_context().new_page();
    EXPECT_EQ(compare_pictures(scratch, d.screenshot_png, masked).differing, 0);
    EXPECT_GT(compare_pictures(scratch, d.screenshot_png, as_drawn).differing, 0);
}

}  // namespace
