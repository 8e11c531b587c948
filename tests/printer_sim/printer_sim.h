// A stand-in for the printer's Korean web administration pages, served over real HTTP on 127.0.0.1.
// A Model picks the differences between printer models and the faults; State is what a test can see.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace printer_sim {

enum class ListStatus {
    completed,          // shows "완료됨"
    contains_complete,  // a text containing "완료" but not "완료됨", e.g. "처리 완료"
    none,               // neither
};

// on_click: hovering "장치 관리" does nothing; clicking it opens the menu.
enum class MenuOpens { on_hover, on_click };

// What the main page's address serves.
enum class MainPage {
    printer,     // the printer's frame set
    not_found,   // HTTP 404 with a web server's own error page
    other_site,  // another device's web page (200, no frame set)
};

struct StoredEntry {
    std::string name;
    std::string email;
    bool destination = false;
    bool sender = false;
};

struct Model {
    std::string admin_id = "admin";
    // The password the printer accepts; any other is answered with the login form again, with the
    // printer's error text.
    std::string admin_pw;
    // Another administrator is logged in: a right login is answered with the frame set still for a
    // guest (the header offers "로그인"), its work frame saying why.
    bool other_admin_logged_in = false;
    MainPage main_page = MainPage::printer;
    // The server takes every connection and request and never answers one.
    bool never_answers = false;
    // false: the text "이메일 수신처" is in the box's table row, but the box has no accessible name.
    bool email_checkbox_named = true;
    // The e-mail page offers the check box "수신처와 발신자로 모두 등록".
    bool sender_checkbox = true;
    // One more wizard page (button "다음으로 이동") before the confirmation page.
    bool extra_page = false;
    // > 0: the extra page shows its button "다음으로 이동" only this many milliseconds after it loaded,
    // as a firmware that builds its controls in a slow script.
    int extra_button_delay_ms = 0;
    // One of "이메일 주소(필수)", "이메일 주소", "E-mail Address", "Email Address", "Email"; "" = no label.
    std::string email_label = "이메일 주소(필수)";
    // > 0: the e-mail input has this maxlength.
    int email_maxlength = 0;
    // > 0: the e-mail input's own script cuts what is typed to this many characters (no maxlength
    // says so beforehand).
    int email_script_cuts_to = 0;
    // > 0: the name input has this maxlength (the printers' name field takes 20).
    int name_maxlength = 0;
    // The e-mail input's own script puts spaces around its value on change and blur.
    bool email_pads_value = false;
    // The e-mail page offers no enabled text field.
    bool email_field_disabled = false;
    // A hidden input comes first on the e-mail page, before the visible field.
    bool hidden_input_before_email = false;
    ListStatus list_status = ListStatus::completed;
    // The list offers the link "새로 고침".
    bool refresh_link = true;
    // false: "주소록" in the menu is clickable but is not a link.
    bool addressbook_is_link = true;
    // In both cases a click on "장치 관리" opens the menu as well.
    MenuOpens menu_opens = MenuOpens::on_hover;
    // "장치 관리" never stops moving: a hover cannot land, a forced click can.
    bool menu_link_unstable = false;
    // An alert on the login page.
    bool login_dialog = false;
    // An alert and a confirm on the address-book list.
    bool list_dialog = false;
    // Once session_end_after_stores entries are stored in a session, the next list page after the one that
    // answers the store (the refresh) ends the session and reloads the header frame, which then shows
    // "로그인" instead of "로그아웃".
    bool session_ends_before_logout = false;
    int session_end_after_stores = 1;
    // Added to every request, plus a random 0..jitter_ms drawn from a PRNG seeded with seed.
    int latency_ms = 0;
    int jitter_ms = 0;
    unsigned seed = 1;
    // k > 0: the k-th wizard form post since the simulator started (every step's post counts, from 1)
    // answers with an error page without wizard controls, and its step is not applied.
    int fail_on_submission = 0;
    // k > 0: the k-th entry stored since the simulator started is stored, but the confirmation's post
    // answers with the error page instead of the list, as a printer that fails after saving.
    int fail_after_store = 0;
    // k > 0: the k-th wizard form post ends the session (the printer timed the login out) and is
    // answered with its "log in again" page instead of the next step.
    int session_ends_on_submission = 0;
    // A refused login is answered with the ID and password it was sent kept base64-encoded in
    // hidden fields of the form, as some firmware keeps them.
    bool login_keeps_credentials = false;
    // Added to the printer's refusal of a wrong login, as a firmware's text with control
    // characters in it would show (escape sequences, a bell, a bidi override).
    std::string login_error_suffix;
    // > 0: the address-book list's page writes three lines of this many megabytes to its console
    // each time it loads.
    int list_console_megabytes = 0;
    // Other people's entries the address book holds already: listed before what a run stores,
    // never in State::entries.
    std::vector<StoredEntry> entries_before;
    // The header of a logged-in session shows the ID: "로그인 사용자: {admin_id}".
    bool header_shows_user = false;
    // The list also shows each address as a mailto: link with a tool tip, broken by <wbr> before its
    // "@", in a link to a send page with "@" percent-encoded, and in the page's script with "@"
    // written "\u0040".
    bool list_address_forms = false;
    // The list's script draws the address cells again every few milliseconds from what it first
    // showed, as a list that keeps itself current: a change to the page is undone at once.
    bool list_repaints = false;
    // false: the list offers no "사용자 추가" link, so an entry fails on the list page.
    bool list_add_link = true;
    // > 0: the address book holds at most this many entries; the "확인" that would store one more
    // is answered with the printer's "address book full" page, and nothing is stored.
    int address_book_capacity = 0;
    // The pages are served over HTTPS, with a certificate the simulator makes when it starts
    // (self-signed, its own new key every time, for the address it listens on).
    bool https = false;
    // With https: its certificate is issued by the process's test authority
    // (test_authority_certificate()) rather than by itself.
    bool certificate_from_authority = false;
    // With https: a second, plain HTTP address (what address() gives then) answers every request
    // with a redirect to the same path at the HTTPS address, as a printer set to "encrypted only".
    bool http_redirects_to_https = false;
    // Not empty: every request is answered with a redirect to the same path at this origin
    // ("http://127.0.0.2:PORT"), as a printer whose page sends its visitors to another host.
    std::string redirect_to;
    // Not empty: the header's "로그인" link leads to the login form at this origin rather than the
    // printer's own.
    std::string login_link_origin;
    // Not empty: the main page's work frame shows the page of this origin rather than the printer's.
    std::string work_frame_origin;
    // Where it listens: 127.0.0.1, or another address of the loopback network (127.0.0.2) to play
    // "another host".
    std::string host = "127.0.0.1";
    // > 0: the first address-book list of each login (the one the menu's "주소록" opens) answers
    // this many milliseconds late, as a printer with a big book is slow to show it.
    int first_list_delay_ms = 0;
};

struct State {
    std::vector<StoredEntry> entries;  // in the order stored (a duplicate appears again)
    int duplicates = 0;                // stores whose (name, e-mail) was already stored
    int logins = 0;
    int login_attempts = 0;  // every post of the login form, right or wrong
    int logouts = 0;
    // "GET /path?query", "POST /path" in arrival order (excluding /__sim/).
    std::vector<std::string> requests;
    bool logged_in = false;  // an administrator session is open now
};

// The authority that issues the certificates of Model::certificate_from_authority, DER: what a test
// puts in a certificate store to play a company's authority the PC trusts.
std::string test_authority_certificate();

// The address of a printer that was there and is switched off now: nothing listens at it, so a
// connection there is refused.
std::string switched_off_address();

class Simulator {
public:
    explicit Simulator(Model model = {});  // listens on 127.0.0.1, an ephemeral port, at once
    Simulator(Model model, int port);      // port 0: ephemeral; throws std::runtime_error if it cannot listen
    ~Simulator();                          // stops and joins
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // What the program is given as the printer's address: "127.0.0.1:PORT"; "https://127.0.0.1:PORT"
    // with https, the redirecting HTTP address "127.0.0.1:PORT" with http_redirects_to_https.
    std::string address() const;
    // "http://127.0.0.1:PORT/web/guest/ko/websys/webArch/mainFrame.cgi" (https with https).
    std::string main_url() const;
    // "http://127.0.0.1:PORT" (https with https): the origin of its pages.
    std::string origin() const;
    int port() const;
    // Its certificate, DER; empty over HTTP.
    std::string certificate_der() const;
    State state() const;  // a snapshot, thread-safe

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace printer_sim
