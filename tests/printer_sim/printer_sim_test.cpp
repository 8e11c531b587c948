// The simulator's pages, fetched over HTTP as the browser would, checked for what the program looks for:
// frames by title and name, links, buttons and check boxes by name, inputs by name attribute.
#include "printer_sim/printer_sim.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>

#include "printer_sim/cli.h"
#include "printer_sim/html_probe.h"
#include "printer_sim/models.h"
#include "printer_sim/paths.h"
#include "printer_sim/state_json.h"
#include "support/eventually.h"
#include "support/named_case.h"

namespace printer_sim {
namespace {

using namespace html_probe;

// A fetch that got no answer at all (refused, timed out, no response) is left as status 0 with an
// empty body, so a test can tell it apart from any HTTP status.
struct Page {
    int status = 0;
    std::string body;
};

// Fetches pages as a browser does: keeps the session cookie and follows redirects.
class Visitor {
public:
    // The session cookie belongs to this Visitor alone, so two Visitors on one simulator act as
    // two separate browsers: a new one starts out as a guest.
    explicit Visitor(const Simulator& sim) : client_("127.0.0.1", sim.port()) {}

    // Both verbs send the kept cookie and pass the answer through follow, so a redirect is
    // followed and its cookie is kept before the caller sees the page.
    Page get(const std::string& path) { return follow(client_.Get(path, headers())); }
    Page post(const std::string& path, const httplib::Params& form) {
        return follow(client_.Post(path, headers(), form));
    }

private:
    // Until an answer has set a cookie, requests go without a Cookie header, as a first visit
    // would.
    httplib::Headers headers() const {
        if (cookie_.empty()) return {};
        return {{"Cookie", cookie_}};
    }

    // The cookie is updated before a redirect is followed, so the redirected GET already carries
    // the session the 3xx answer just set or ended.
    Page follow(const httplib::Result& res) {
        if (!res) return {};
        std::string set = res->get_header_value("Set-Cookie");
        // Only the "name=value" before the first ';' is kept, e.g. "sid=abc; Path=/" becomes
        // "sid=abc"; a Set-Cookie with Max-Age=0 empties it, which is how the end of a session
        // reaches later requests.
        if (!set.empty())
            cookie_ = set.find("Max-Age=0") == std::string::npos ? set.substr(0, set.find(';')) : "";
        // Each 3xx is fetched again with GET through get, so a chain of redirects is followed
        // until an answer outside 300..399 comes back.
        if (res->status >= 300 && res->status < 400) return get(res->get_header_value("Location"));
        return {res->status, res->body};
    }

    httplib::Client client_;
    std::string cookie_;
};

// Only the first form on the page counts; a page without any form gives "", and a post built from
// it goes to that empty action.
std::string form_action(const Page& page) {
    auto forms = with_tag(page.body, "form");
    return forms.empty() ? std::string() : forms.front().attr("action");
}

// The scripts are searched, not run: a script element whose text holds "alert(" or "confirm("
// counts as a dialog, whatever else it does.
bool has_dialog(const std::string& html) {
    for (const Element& script : with_tag(html, "script"))
        if (script.inner.find("alert(") != std::string::npos ||
            script.inner.find("confirm(") != std::string::npos)
            return true;
    return false;
}

// Error, refusal and "log in again" pages show neither button, so a false result here is what
// marks a step as not taken.
bool offers_wizard_controls(const Page& page) {
    return has_button(page.body, "다음으로 이동") || has_button(page.body, "확인");
}

// A label counts as present when it is a substring of Model::email_label: "이메일 주소(필수)" shows "이메일
// 주소" as well, and "Email Address" shows "Email", but "E-mail Address" shows neither "Email" nor
// "Email Address".
const char* const email_labels[] = {"이메일 주소(필수)", "이메일 주소", "E-mail Address", "Email Address",
                                    "Email"};

// Walks the printer's pages from the main page on, checking each page on the way.
class Walk {
public:
    // The Simulator and the Model are held by reference and must outlive the Walk; its Visitor is
    // new, so the walk starts as a guest.
    Walk(const Simulator& sim, const Model& model) : sim_(sim), model_(model), visitor_(sim) {}
    // For a test that goes on past the walk's own steps with the same session.
    Visitor& visitor() { return visitor_; }

    // The steps must run in this order: main page, header frame, the login link, a wrong password,
    // then the right one; header_src_ and work_src_ are set here for the later steps.
    void log_in() {
        Page main = visitor_.get(std::string(paths::main_frame));
        auto header = frame(main.body, "title", "머리글 영역");
        // A fatal failure leaves only log_in, not the test; the caller checks HasFatalFailure
        // before going on.
        ASSERT_TRUE(header);
        header_src_ = header->attr("src");
        // Before the login the work frame is optional, but when it is there it must not offer the
        // device menu to a guest.
        if (auto work = frame(main.body, "name", "work")) {
            EXPECT_FALSE(has_text(visitor_.get(work->attr("src")).body, "장치 관리"));
        }
        Page head = visitor_.get(header_src_);
        auto login = link(head.body, "로그인");
        ASSERT_TRUE(login);
        EXPECT_EQ(login->attr("target"), "_top");
        EXPECT_FALSE(link(head.body, "로그아웃"));

        Page form = visitor_.get(login->attr("href"));
        EXPECT_TRUE(input_named(form.body, "userid_work"));
        EXPECT_TRUE(input_named(form.body, "password_work"));
        EXPECT_TRUE(has_button(form.body, "로그인"));
        EXPECT_EQ(has_dialog(form.body), model_.login_dialog);

        // Adding "x" makes the password wrong for every admin_pw, the empty default included.
        Page rejected = submit_login(form, model_.admin_pw + "x");
        EXPECT_FALSE(frame(rejected.body, "name", "work"));
        EXPECT_FALSE(has_text(rejected.body, "장치 관리"));
        EXPECT_TRUE(input_named(rejected.body, "userid_work"));
        EXPECT_FALSE(sim_.state().logged_in);

        // The right password is posted through the refused page's own form, so the form that comes
        // back after a refusal must lead on as well.
        Page frames = submit_login(rejected, model_.admin_pw);
        auto work = frame(frames.body, "name", "work");
        ASSERT_TRUE(work);
        EXPECT_TRUE(frame(frames.body, "title", "머리글 영역"));
        // The same header address now has to show "로그아웃", which holds only because the session
        // cookie from the login is sent with it.
        EXPECT_TRUE(link(visitor_.get(header_src_).body, "로그아웃"));
        EXPECT_TRUE(sim_.state().logged_in);
        work_src_ = work->attr("src");
    }

    // Opens the address book from the device-management menu; returns the list.
    Page open_address_book() {
        // Only the HTML is checked here: the menu's hover and click behaviour (menu_opens,
        // menu_link_unstable) needs a browser and is not exercised.
        Page top = visitor_.get(work_src_);
        EXPECT_TRUE(link(top.body, "장치 관리"));
        auto address_book = link(top.body, "주소록");
        EXPECT_EQ(bool(address_book), model_.addressbook_is_link);
        EXPECT_TRUE(has_text(top.body, "주소록"));
        // When "주소록" is not a link, the list is fetched from its known path, as a click on the
        // text would end up there.
        Page list =
            visitor_.get(address_book ? address_book->attr("href") : std::string(paths::address_list));
        check_list(list);
        return list;
    }

    void check_list(const Page& list) {
        // "완료" is a substring of "완료됨", so contains_complete holds for both ListStatus::completed
        // and contains_complete, and only ListStatus::none shows neither.
        bool completed = has_text(list.body, "완료됨");
        bool contains_complete = has_text(list.body, "완료");
        EXPECT_EQ(completed, model_.list_status == ListStatus::completed);
        EXPECT_EQ(contains_complete, model_.list_status != ListStatus::none);
        EXPECT_TRUE(link(list.body, "사용자 추가"));
        EXPECT_EQ(bool(link(list.body, "새로 고침")), model_.refresh_link);
        EXPECT_EQ(has_dialog(list.body), model_.list_dialog);
    }

    // Runs the wizard from the list, refusals included; returns the list it ends on.
    Page add_user(const Page& list, const std::string& name, const std::string& email) {
        // The type page is reached only through the list's "사용자 추가" link, so a list without one
        // fails here.
        Page type = visitor_.get(link(list.body, "사용자 추가")->attr("href"));
        EXPECT_EQ(has_checkbox(type.body, "이메일 수신처"), model_.email_checkbox_named);
        // The row's text is checked even when the box has no accessible name, since that row text
        // is all an unnamed box offers.
        EXPECT_TRUE(row_with(type.body, "이메일 수신처", "input", "checkbox"));
        expect_forward_page(type);

        // Each of these two refusals goes through post_to and counts as a wizard post, which
        // shifts the numbering that fail_on_submission refers to.
        EXPECT_FALSE(offers_wizard_controls(post(type, {})));  // the e-mail destination left unticked
        EXPECT_FALSE(
            offers_wizard_controls(post_to(std::string(paths::set_mail), {{"mailAddressIn", email}})));

        // The value "1" ticks the e-mail destination; the post counts as the third wizard post.
        Page name_page = post(type, {{"entryTypeMail", "1"}});
        EXPECT_TRUE(input_named(name_page.body, "entryNameIn"));
        expect_forward_page(name_page);

        // With fail_on_submission = 4 this name post is the one that fails: posts 1 and 2 are the
        // refusals above and post 3 is the type step, so post_to sends it a second time.
        Page email_page = post(name_page, {{"entryNameIn", name}});
        std::string field_name = check_email_page(email_page);
        expect_forward_page(email_page);

        httplib::Params fields;
        // A disabled field posts nothing, which is why stored_email then expects "".
        if (!model_.email_field_disabled) fields.emplace(field_name, as_typed(email));
        // "entrySender" is posted only when the page offers the box, so the stored sender flag
        // follows Model::sender_checkbox.
        if (model_.sender_checkbox) fields.emplace("entrySender", "1");
        Page next = post(email_page, fields);
        // The extra page carries no fields of its own and is posted empty; the button's delay does
        // not show in fetched HTML.
        if (model_.extra_page) {
            expect_forward_page(next);
            next = post(next, {});
        }
        EXPECT_TRUE(has_button(next.body, "확인"));
        EXPECT_FALSE(has_button(next.body, "다음으로 이동"));
        // Posting the confirmation page stores the entry.
        Page back = post(next, {});
        // The store just made is the k-th since the simulator started exactly when the count of
        // stored entries equals k, and only then does the model answer with the error page.
        if (static_cast<int>(sim_.state().entries.size()) == model_.fail_after_store) {
            // Stored, but answered without the list: back to it through the error page's link.
            EXPECT_FALSE(link(back.body, "사용자 추가"));
            EXPECT_FALSE(offers_wizard_controls(back));
            back = visitor_.get(link(back.body, "목록으로 돌아가기")->attr("href"));
        }
        EXPECT_TRUE(link(back.body, "사용자 추가"));
        return back;
    }

    std::string stored_email(const std::string& email) const {
        if (model_.email_field_disabled) return "";
        return model_.email_maxlength > 0 ? email.substr(0, model_.email_maxlength) : email;
    }

    // Called only when the model offers the link; with session_ends_before_logout this refresh is
    // the list that ends the session.
    Page refresh(const Page& list) {
        Page again = visitor_.get(link(list.body, "새로 고침")->attr("href"));
        check_list(again);
        return again;
    }

    void log_out() {
        Page head = visitor_.get(header_src_);
        // The header must agree with the simulator's own state: a session the printer ended shows
        // "로그인", and then no logout is requested, so State::logouts stays 0.
        bool open = sim_.state().logged_in;
        EXPECT_EQ(bool(link(head.body, "로그아웃")), open);
        EXPECT_EQ(bool(link(head.body, "로그인")), !open);
        if (open) visitor_.get(link(head.body, "로그아웃")->attr("href"));
        EXPECT_FALSE(sim_.state().logged_in);
        // Whichever way the session ended, the list page must stop offering "사용자 추가" to this
        // Visitor.
        EXPECT_FALSE(link(visitor_.get(std::string(paths::address_list)).body, "사용자 추가"));
    }

private:
    // The ID always comes from the model; only the password varies between the refused and the
    // accepted try.
    Page submit_login(const Page& form, const std::string& password) {
        return visitor_.post(form_action(form),
                             {{"userid_work", model_.admin_id}, {"password_work", password}});
    }

    Page post(const Page& page, const httplib::Params& form) { return post_to(form_action(page), form); }

    // A post that the model fails on purpose is answered without wizard controls and applies nothing,
    // so sending it again goes on.
    Page post_to(const std::string& action, const httplib::Params& form) {
        Page next = visitor_.post(action, form);
        // Only the k-th post is sent a second time; since the failed post applied nothing, the
        // second one takes the same step.
        if (++posts_ == model_.fail_on_submission) {
            EXPECT_FALSE(offers_wizard_controls(next));
            next = visitor_.post(action, form);
            ++posts_;
        }
        return next;
    }

    // A forward step offers "다음으로 이동" and never "확인", which is what tells it apart from the
    // confirmation page.
    void expect_forward_page(const Page& page) {
        EXPECT_TRUE(has_button(page.body, "다음으로 이동"));
        EXPECT_FALSE(has_button(page.body, "확인"));
    }

    // Returns the e-mail field's name attribute.
    std::string check_email_page(const Page& page) {
        for (const char* label : email_labels) {
            EXPECT_EQ(has_text(page.body, label), model_.email_label.find(label) != std::string::npos)
                << label;
        }
        if (!model_.email_label.empty()) {
            EXPECT_TRUE(row_with(page.body, model_.email_label, "input", "text"));
        }
        auto inputs = with_tag(page.body, "input");
        // The hidden input is required to be the very first input exactly when the model asks for
        // one.
        EXPECT_EQ(!inputs.empty() && inputs.front().attr("type") == "hidden",
                  model_.hidden_input_before_email);
        auto text_fields =
            std::count_if(inputs.begin(), inputs.end(), [](auto& e) { return e.attr("type") == "text"; });
        // More than one text field would make the choice of the e-mail field ambiguous, so exactly
        // one is required.
        EXPECT_EQ(text_fields, 1);
        auto field =
            std::find_if(inputs.begin(), inputs.end(), [](auto& e) { return e.attr("type") == "text"; });
        if (field == inputs.end()) return "";
        // With no limit set, the attribute has to be absent, which attr reports as "".
        EXPECT_EQ(field->attr("maxlength"),
                  model_.email_maxlength > 0 ? std::to_string(model_.email_maxlength) : "");
        EXPECT_EQ(field->has("disabled"), model_.email_field_disabled);
        EXPECT_EQ(has_checkbox(page.body, "수신처와 발신자로 모두 등록"), model_.sender_checkbox);
        return field->attr("name");
    }

    // What the browser posts after a person typed email into the model's field.
    std::string as_typed(const std::string& email) const {
        if (model_.email_pads_value) return "  " + email + "  ";
        return model_.email_maxlength > 0 ? email.substr(0, model_.email_maxlength) : email;
    }

    const Simulator& sim_;
    const Model& model_;
    Visitor visitor_;
    std::string header_src_;
    std::string work_src_;
    // The wizard posts sent so far, counted from 1, compared with Model::fail_on_submission.
    int posts_ = 0;
};

// The NamedCase part carries the row's name, which case_name uses as the test's name.
struct Row : test_support::NamedCase {
    Model model;
};

std::vector<Row> rows() {
    std::vector<Row> rows = {
        {"default", {}},
        {"checkbox_unnamed", model_with([](Model& m) { m.email_checkbox_named = false; })},
        {"no_sender_checkbox", model_with([](Model& m) { m.sender_checkbox = false; })},
        {"extra_page", model_with([](Model& m) { m.extra_page = true; })},
        {"extra_button_late", model_with([](Model& m) {
             m.extra_page = true;
             m.extra_button_delay_ms = 300;
         })},
        {"no_label", model_with([](Model& m) { m.email_label = ""; })},
        {"maxlength", model_with([](Model& m) { m.email_maxlength = 5; })},
        {"pads_value", model_with([](Model& m) { m.email_pads_value = true; })},
        {"field_disabled", model_with([](Model& m) { m.email_field_disabled = true; })},
        {"hidden_input", model_with([](Model& m) { m.hidden_input_before_email = true; })},
        {"status_contains", model_with([](Model& m) { m.list_status = ListStatus::contains_complete; })},
        {"status_none", model_with([](Model& m) { m.list_status = ListStatus::none; })},
        {"no_refresh_link", model_with([](Model& m) { m.refresh_link = false; })},
        {"addressbook_not_link", model_with([](Model& m) { m.addressbook_is_link = false; })},
        {"menu_on_click", model_with([](Model& m) { m.menu_opens = MenuOpens::on_click; })},
        {"menu_unstable", model_with([](Model& m) { m.menu_link_unstable = true; })},
        {"dialogs", model_with([](Model& m) { m.login_dialog = m.list_dialog = true; })},
        {"password", model_with([](Model& m) {
             m.admin_id = "root";
             m.admin_pw = "비밀 1";
         })},
        {"session_ends", model_with([](Model& m) { m.session_ends_before_logout = true; })},
        {"fail_on_name_post", model_with([](Model& m) { m.fail_on_submission = 4; })},
        {"fail_after_first_store", model_with([](Model& m) { m.fail_after_store = 1; })},
        {"latency", model_with([](Model& m) {
             m.latency_ms = 5;
             m.jitter_ms = 10;
             m.seed = 7;
         })},
    };
    const std::pair<const char*, const char*> labels[] = {
        {"label_e_mail_address", "E-mail Address"},
        {"label_email_address", "Email Address"},
        {"label_email", "Email"},
        {"label_korean_short", "이메일 주소"},
    };
    // Each label gets its own row, named after the pair's first string.
    for (auto [name, label] : labels)
        rows.push_back({name, model_with([&](Model& m) { m.email_label = label; })});
    return rows;
}

class PageOffers : public testing::TestWithParam<Row> {};

// One run per row: log in, open the book, store one person, refresh if possible, log out, checking
// each page the program would use on the way.
TEST_P(PageOffers, EachPageOffersWhatTheProgramLooksFor) {
    const Model& model = GetParam().model;
    Simulator sim(model);
    Walk walk(sim, model);
    walk.log_in();
    // The later steps need the frame addresses log_in sets, so a fatal failure there ends the
    // test.
    if (HasFatalFailure()) return;
    Page list = walk.open_address_book();
    list = walk.add_user(list, "홍길동", "gildong@example.com");

    State state = sim.state();
    ASSERT_EQ(state.entries.size(), 1u);
    EXPECT_EQ(state.entries[0].name, "홍길동");
    // The expected address depends on the model: "" for a disabled field, cut for a maxlength.
    EXPECT_EQ(state.entries[0].email, walk.stored_email("gildong@example.com"));
    EXPECT_TRUE(state.entries[0].destination);
    EXPECT_EQ(state.entries[0].sender, model.sender_checkbox);
    EXPECT_EQ(state.logins, 1);

    if (model.refresh_link) walk.refresh(list);
    // With session_ends_before_logout the default session_end_after_stores of 1 means this one
    // store is enough for the refresh to end the session.
    EXPECT_EQ(sim.state().logged_in, !model.session_ends_before_logout);
    walk.log_out();
    // A session the printer ended is not a logout, so it is counted only when log_out sent one.
    EXPECT_EQ(sim.state().logouts, model.session_ends_before_logout ? 0 : 1);
    EXPECT_EQ(sim.state().entries.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Models, PageOffers, testing::ValuesIn(rows()), test_support::case_name);

// The second store repeats both name and address and counts as a duplicate; the third keeps the
// name with a new address and does not, yet all three are stored.
TEST(Simulator, CountsDuplicatesAndServesItsStateAsJson) {
    Model model;
    Simulator sim(model);
    Walk walk(sim, model);
    walk.log_in();
    Page list = walk.open_address_book();
    list = walk.add_user(list, "김철수", "cs@example.com");
    list = walk.add_user(list, "김철수", "cs@example.com");
    list = walk.add_user(list, "김철수", "other@example.com");

    Visitor outsider(sim);
    // The outsider has no session cookie, so the state page is served to any visitor without a
    // login.
    Page json = outsider.get(std::string(paths::sim_state));
    // The snapshot is taken after the JSON fetch and must still equal it, so serving the state
    // leaves State as it was.
    State state = sim.state();
    EXPECT_EQ(state.entries.size(), 3u);
    EXPECT_EQ(state.duplicates, 1);
    EXPECT_EQ(nlohmann::json::parse(json.body), nlohmann::json(state));
    EXPECT_EQ(state.requests.front(), "GET " + std::string(paths::main_frame));
    EXPECT_FALSE(link(outsider.get(std::string(paths::address_list)).body, "사용자 추가"));
}

// The faults an office meets, as the printer answers them: each says so on its page.
TEST(Simulator, ARightLoginWhileAnotherAdministratorIsInIsAnsweredAsAGuest) {
    Model model;
    model.other_admin_logged_in = true;
    Simulator sim(model);
    Visitor visitor(sim);
    // The default admin_pw is empty, so the empty password is the right one here, and it is still
    // answered as a guest.
    Page answer = visitor.post(std::string(paths::login), {{"userid_work", "admin"}, {"password_work", ""}});
    auto header = frame(answer.body, "title", "머리글 영역");
    auto work = frame(answer.body, "name", "work");
    ASSERT_TRUE(header && work);
    EXPECT_TRUE(link(visitor.get(header->attr("src")).body, "로그인"));
    EXPECT_TRUE(has_text(visitor.get(work->attr("src")).body, "다른 관리자가 로그인하여 있으므로"));
    EXPECT_FALSE(sim.state().logged_in);
    // A login answered as a guest does not count in State::logins.
    EXPECT_EQ(sim.state().logins, 0);
}

TEST(Simulator, AnotherServerAtTheAddressHasNoFrameSet) {
    // Each kind of foreign page gets its own simulator; neither may offer the printer's header
    // frame.
    for (MainPage served : {MainPage::not_found, MainPage::other_site}) {
        Model model;
        model.main_page = served;
        Simulator sim(model);
        Page main = Visitor(sim).get(std::string(paths::main_frame));
        EXPECT_EQ(main.status, served == MainPage::not_found ? 404 : 200);
        EXPECT_FALSE(frame(main.body, "title", "머리글 영역"));
        // Both serve a page of their own, so an empty body does not count as either.
        EXPECT_FALSE(main.body.empty());
    }
}

TEST(Simulator, AFullAddressBookAndALoginTimedOutAnswerWithThePrintersWords) {
    Model full;
    full.address_book_capacity = 1;
    Simulator sim(full);
    Walk walk(sim, full);
    walk.log_in();
    Page list = walk.open_address_book();
    list = walk.add_user(list, "홍길동", "gildong@example.com");
    Visitor& visitor = walk.visitor();
    // The second wizard is run by posting to each step's path directly, with no checks in between;
    // only the answer to the confirmation is checked.
    Page page = visitor.get(link(list.body, "사용자 추가")->attr("href"));
    for (const auto& [step, form] :
         {std::pair{paths::set_type, httplib::Params{{"entryTypeMail", "1"}}},
          std::pair{paths::set_name, httplib::Params{{"entryNameIn", "김철수"}}},
          std::pair{paths::set_mail, httplib::Params{{"mailAddressIn", "cs@example.com"}}},
          std::pair{paths::set_confirm, httplib::Params{}}})
        page = visitor.post(std::string(step), form);
    EXPECT_TRUE(has_text(page.body, "주소록이 가득 찼습니다."));
    EXPECT_FALSE(link(page.body, "사용자 추가"));
    // The refused store leaves the book at its capacity of one entry.
    EXPECT_EQ(sim.state().entries.size(), 1u);

    Model timed_out;
    // Wizard posts count from 1 since the simulator started, so post 1 is set_type below and post
    // 2, the name, ends the session.
    timed_out.session_ends_on_submission = 2;
    Simulator printer(timed_out);
    Walk again(printer, timed_out);
    again.log_in();
    list = again.open_address_book();
    page = again.visitor().get(link(list.body, "사용자 추가")->attr("href"));
    again.visitor().post(std::string(paths::set_type), {{"entryTypeMail", "1"}});
    page = again.visitor().post(std::string(paths::set_name), {{"entryNameIn", "김철수"}});
    EXPECT_TRUE(has_text(page.body, "로그인 시간이 초과되었습니다."));
    EXPECT_FALSE(offers_wizard_controls(page));
    EXPECT_FALSE(printer.state().logged_in);
}

// Other people in the book come first, and what a run stores is numbered on after them.
TEST(Simulator, ABookWithPeopleAlreadyListsThemBeforeWhatIsStored) {
    Model model;
    // other_people makes the given number of entries with distinct addresses, as the first and
    // last are checked to differ.
    model.entries_before = other_people(3);
    ASSERT_EQ(model.entries_before.size(), 3u);
    EXPECT_NE(model.entries_before[0].email, model.entries_before[2].email);
    Simulator sim(model);
    Walk walk(sim, model);
    walk.log_in();
    Page list = walk.open_address_book();
    EXPECT_TRUE(has_text(list.body, model.entries_before[2].email));
    list = walk.add_user(list, "김철수", "cs@example.com");
    const std::size_t last_before = list.body.find(model.entries_before[2].email);
    const std::size_t stored = list.body.find("cs@example.com");
    ASSERT_NE(stored, std::string::npos);
    EXPECT_LT(last_before, stored);
    // The stored person is numbered 4 in the list because three people were already listed before
    // it.
    EXPECT_NE(list.body.find("<td>4</td><td>김철수</td>"), std::string::npos) << list.body;
    EXPECT_EQ(sim.state().entries.size(), 1u);
}

TEST(Simulator, ANameFieldTakesWhatItsModelSays) {
    Model model;
    model.name_maxlength = 20;
    model.email_script_cuts_to = 5;
    Simulator sim(model);
    Walk walk(sim, model);
    walk.log_in();
    Page list = walk.open_address_book();
    walk.visitor().get(link(list.body, "사용자 추가")->attr("href"));
    Page name_page = walk.visitor().post(std::string(paths::set_type), {{"entryTypeMail", "1"}});
    EXPECT_EQ(input_named(name_page.body, "entryNameIn")->attr("maxlength"), "20");
    Page email_page = walk.visitor().post(std::string(paths::set_name), {{"entryNameIn", "홍길동"}});
    // The script cut shows in the field's oninput as a slice to 5 characters, while no maxlength
    // announces it.
    EXPECT_NE(input_named(email_page.body, "mailAddressIn")->attr("oninput").find("slice(0, 5)"),
              std::string::npos);
}

// Switched off: nothing listens. Hung: the request is taken and never answered.
TEST(Simulator, APrinterSwitchedOffOrHungGivesNoAnswer) {
    const std::string off = switched_off_address();
    httplib::Client to_off("127.0.0.1", std::stoi(off.substr(off.find(':') + 1)));
    EXPECT_FALSE(to_off.Get(std::string(paths::main_frame)));

    Model model;
    model.never_answers = true;
    Simulator hung(model);
    httplib::Client to_hung("127.0.0.1", hung.port());
    // A one-second read timeout keeps the test from waiting on a server that never answers.
    to_hung.set_read_timeout(1, 0);
    EXPECT_FALSE(to_hung.Get(std::string(paths::main_frame)));
    // The hung server still records the request it took.
    EXPECT_EQ(hung.state().requests.size(), 1u);
}

// Whether a connection to 127.0.0.1:port is refused: nothing listens there.
bool connection_refused(int port) {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (socket_fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // errno is read right after connect and before close, which could otherwise change it.
    const bool refused =
        connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    close(socket_fd);
    return refused;
}

// A simulator that a test ends right after starting it leaves no listener behind: its port refuses
// connections, as a printer switched off does (switched_off_address relies on it).
TEST(Simulator, StopsEvenRightAfterStarting) {
    // Fifty rounds of start and stop in a row, each checked on its own port.
    for (int i = 0; i < 50; ++i) {
        int port = 0;
        {
            // The simulator is destroyed at the end of this block, right after its port was read.
            const Simulator sim;
            port = sim.port();
        }
        ASSERT_GT(port, 0);
        // The port is polled through eventually rather than checked once, so the listener has some
        // time to go away.
        ASSERT_TRUE(test_support::eventually([port] { return connection_refused(port); })) << "port " << port;
    }
}

TEST(PrinterSimCli, TakesOneFlagPerModelFieldAndRejectsTheRest) {
    CliOptions options = parse_cli({"--listen",
                                    "127.0.0.1:0",
                                    "--admin-pw=secret",
                                    "--extra-page",
                                    "--email-label",
                                    "",
                                    "--list-status",
                                    "contains",
                                    "--menu-opens",
                                    "click",
                                    "--fail-on-submission",
                                    "3",
                                    "--fail-after-store",
                                    "2",
                                    "--no-sender-checkbox",
                                    "--other-admin-logged-in",
                                    "--main-page",
                                    "not-found",
                                    "--never-answer",
                                    "--name-maxlength",
                                    "20",
                                    "--email-script-cuts-to",
                                    "7",
                                    "--session-ends-on-submission",
                                    "2",
                                    "--address-book-capacity",
                                    "9",
                                    "--first-list-delay-ms",
                                    "18000",
                                    "--people-before",
                                    "2000"});
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.model.admin_pw, "secret");
    EXPECT_TRUE(options.model.extra_page);
    EXPECT_EQ(options.model.email_label, "");
    // The short words given on the command line map to the enum values: "contains" to
    // contains_complete, "click" to on_click, "not-found" to not_found.
    EXPECT_EQ(options.model.list_status, ListStatus::contains_complete);
    EXPECT_EQ(options.model.menu_opens, MenuOpens::on_click);
    EXPECT_EQ(options.model.fail_on_submission, 3);
    EXPECT_EQ(options.model.fail_after_store, 2);
    EXPECT_FALSE(options.model.sender_checkbox);
    EXPECT_TRUE(options.model.other_admin_logged_in);
    EXPECT_EQ(options.model.main_page, MainPage::not_found);
    EXPECT_TRUE(options.model.never_answers);
    EXPECT_EQ(options.model.name_maxlength, 20);
    EXPECT_EQ(options.model.email_script_cuts_to, 7);
    EXPECT_EQ(options.model.session_ends_on_submission, 2);
    EXPECT_EQ(options.model.address_book_capacity, 9);
    EXPECT_EQ(options.model.first_list_delay_ms, 18000);
    // "--people-before 2000" fills entries_before with that many people.
    EXPECT_EQ(options.model.entries_before.size(), 2000u);

    // A named model first, then single differences on top of it.
    options = parse_cli({"--model", "english", "--email-maxlength", "5"});
    EXPECT_EQ(options.model.email_label, "E-mail Address");
    EXPECT_FALSE(options.model.email_checkbox_named);
    EXPECT_EQ(options.model.email_maxlength, 5);
    options = parse_cli({"--model", "complete-only", "--extra-page", "--extra-button-delay-ms", "400"});
    EXPECT_EQ(options.model.list_status, ListStatus::contains_complete);
    EXPECT_TRUE(options.model.extra_page);
    EXPECT_EQ(options.model.extra_button_delay_ms, 400);

    const std::vector<std::vector<std::string>> bad = {
        {"--model", "im-c9999"},   {"--listen", "0.0.0.0:8080"}, {"--listen", "192.168.0.10:80"},
        {"--latency-ms", "-1"},    {"--email-label", "Mail"},    {"--list-status", "done"},
        {"--main-page", "router"}, {"--extra-page=1"},           {"--seed"},
        {"--frobnicate"},
    };
    // Each failing case is reported with its first argument, which names the flag.
    for (const auto& args : bad) EXPECT_THROW(parse_cli(args), UsageError) << args.front();
}

}  // namespace
}  // namespace printer_sim
