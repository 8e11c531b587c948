/*
 * Parses the simulator's command line into CliOptions and writes its help text, both from one
 * table of flags. Each flag has a name, a value placeholder, help text and an apply function that
 * writes into the options or their Model. parse_cli applies flags in the order given, so a later
 * flag overrides an earlier one, and --model replaces everything set in the model before it. Any
 * bad input throws UsageError with a message for the user.
 */
#include "printer_sim/cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>

#include "printer_sim/models.h"

namespace printer_sim {
namespace {

// The only labels --email-label accepts besides the empty text, which means no label.
const std::array<std::string, 5> email_labels = {"이메일 주소(필수)", "이메일 주소", "E-mail Address",
                                                 "Email Address", "Email"};

// An empty value_name makes the flag a switch: parse_cli refuses a value for it and apply gets "".
struct Flag {
    std::string name;
    std::string value_name;  // empty: a switch
    std::string help;
    std::function<void(CliOptions&, const std::string&)> apply;
};

// Accepts only decimal digits that fill the whole text and lie in 0..max. "80x" stops short of the
// end, "-1" parses but is below 0, "+5" and "" do not parse, and a value too large for int sets
// ec. The default max is 1073741824.
int number(const std::string& flag, const std::string& text, int max = 1 << 30) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        throw UsageError(flag + " needs a whole number from 0 to " + std::to_string(max) + ", not '" + text +
                         "'");
    return value;
}

void set_listen(CliOptions& options, const std::string& text) {
    // 127.0.0.2 and the rest of the loopback network: "another host" that is still this machine.
    const std::size_t colon = text.find(':');
    // Without a colon, substr takes the whole text; the npos check on the next line then refuses
    // it.
    const std::string host = text.substr(0, colon);
    if (colon == std::string::npos || !host.starts_with("127.") ||
        host.find_first_not_of("0123456789.") != std::string::npos)
        throw UsageError("--listen must be 127.0.0.1:PORT (the simulator serves this machine only), not '" +
                         text + "'");
    options.model.host = host;
    // An empty port after the colon fails in number, as does one above 65535.
    options.port = number("--listen", text.substr(colon + 1), 65535);
}

// The empty text skips the lookup and is stored as is.
void set_email_label(Model& model, const std::string& text) {
    if (!text.empty() && std::find(email_labels.begin(), email_labels.end(), text) == email_labels.end())
        throw UsageError(
            "--email-label must be one of '이메일 주소(필수)', '이메일 주소', 'E-mail Address', "
            "'Email Address', 'Email' or '', not '" +
            text + "'");
    model.email_label = text;
}

// Maps the flag's three words onto ListStatus; "contains" becomes contains_complete.
ListStatus list_status(const std::string& text) {
    if (text == "completed") return ListStatus::completed;
    if (text == "contains") return ListStatus::contains_complete;
    if (text == "none") return ListStatus::none;
    throw UsageError("--list-status must be completed, contains or none, not '" + text + "'");
}

MainPage main_page(const std::string& text) {
    if (text == "printer") return MainPage::printer;
    if (text == "not-found") return MainPage::not_found;
    if (text == "other-site") return MainPage::other_site;
    throw UsageError("--main-page must be printer, not-found or other-site, not '" + text + "'");
}

MenuOpens menu_opens(const std::string& text) {
    if (text == "hover") return MenuOpens::on_hover;
    if (text == "click") return MenuOpens::on_click;
    throw UsageError("--menu-opens must be hover or click, not '" + text + "'");
}

// A named model replaces the whole model; the flags after --model change single differences.
void apply_model(Model& model, const std::string& name) {
    try {
        model = named_model(name);
    } catch (const std::out_of_range&) {
        std::string names;
        // Joins the known names with ", " for the message, in the order named_models() gives them.
        for (const NamedModel& named : named_models()) names += (names.empty() ? "" : ", ") + named.name;
        throw UsageError("--model must be one of " + names + ", not '" + name + "'");
    }
}

// Makes one apply function per switch from a pointer to a bool member and the value to store. The
// value text is ignored, since parse_cli passes "" for switches.
template <bool Model::*field, bool value>
void set_switch(CliOptions& options, const std::string&) {
    options.model.*field = value;
}

// The table is built on the first call and fixes both what parse_cli accepts and the order of the
// lines in usage_text.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--listen", "127.0.0.1:PORT",
         "where to serve (default 127.0.0.1:8080; port 0 picks a free one; 127.0.0.2 and the rest of "
         "127.0.0.0/8 play another host)",
         set_listen},
        {"--model", "NAME",
         "start from a printer model: standard (default), extra-page, english, complete-only, "
         "console-flood or big-book",
         [](CliOptions& o, const std::string& v) { apply_model(o.model, v); }},
        {"--admin-id", "ID", "the administrator name the printer accepts (default admin)",
         [](CliOptions& o, const std::string& v) { o.model.admin_id = v; }},
        {"--admin-pw", "PW", "the password the printer accepts (default empty)",
         [](CliOptions& o, const std::string& v) { o.model.admin_pw = v; }},
        {"--other-admin-logged-in", "", "a right login is refused: another administrator is logged in",
         set_switch<&Model::other_admin_logged_in, true>},
        {"--main-page", "printer|not-found|other-site",
         "what the main page's address serves: the printer (default), HTTP 404, another device's page",
         [](CliOptions& o, const std::string& v) { o.model.main_page = main_page(v); }},
        {"--never-answer", "", "take every connection and request and never answer",
         set_switch<&Model::never_answers, true>},
        {"--email-checkbox-unnamed", "", "the box '이메일 수신처' has no accessible name",
         set_switch<&Model::email_checkbox_named, false>},
        {"--no-sender-checkbox", "", "no box '수신처와 발신자로 모두 등록' on the e-mail page",
         set_switch<&Model::sender_checkbox, false>},
        {"--extra-page", "", "one more wizard page before the confirmation",
         set_switch<&Model::extra_page, true>},
        {"--extra-button-delay-ms", "N", "the extra page shows its button only N ms after it loaded",
         [](CliOptions& o, const std::string& v) {
             o.model.extra_button_delay_ms = number("--extra-button-delay-ms", v);
         }},
        {"--email-label", "TEXT", "the e-mail field's label, one of the five texts, or '' for none",
         [](CliOptions& o, const std::string& v) { set_email_label(o.model, v); }},
        {"--email-maxlength", "N", "the e-mail field takes at most N characters",
         [](CliOptions& o, const std::string& v) {
             o.model.email_maxlength = number("--email-maxlength", v);
         }},
        {"--email-script-cuts-to", "N", "the e-mail field's script cuts what is typed to N characters",
         [](CliOptions& o, const std::string& v) {
             o.model.email_script_cuts_to = number("--email-script-cuts-to", v);
         }},
        {"--name-maxlength", "N", "the name field takes at most N characters",
         [](CliOptions& o, const std::string& v) { o.model.name_maxlength = number("--name-maxlength", v); }},
        {"--email-pads-value", "", "the e-mail field puts spaces around its value",
         set_switch<&Model::email_pads_value, true>},
        {"--email-field-disabled", "", "the e-mail page has no enabled text field",
         set_switch<&Model::email_field_disabled, true>},
        {"--hidden-input-before-email", "", "a hidden input before the e-mail field",
         set_switch<&Model::hidden_input_before_email, true>},
        {"--list-status", "completed|contains|none", "the list's status text",
         [](CliOptions& o, const std::string& v) { o.model.list_status = list_status(v); }},
        {"--no-refresh-link", "", "the list has no link '새로 고침'",
         set_switch<&Model::refresh_link, false>},
        {"--addressbook-not-link", "", "'주소록' in the menu is not a link",
         set_switch<&Model::addressbook_is_link, false>},
        {"--menu-opens", "hover|click", "what opens the '장치 관리' menu (a click always does)",
         [](CliOptions& o, const std::string& v) { o.model.menu_opens = menu_opens(v); }},
        {"--menu-link-unstable", "", "'장치 관리' never stops moving",
         set_switch<&Model::menu_link_unstable, true>},
        {"--login-dialog", "", "an alert on the login page", set_switch<&Model::login_dialog, true>},
        {"--list-dialog", "", "an alert and a confirm on the address-book list",
         set_switch<&Model::list_dialog, true>},
        {"--session-ends-before-logout", "", "the printer ends the login on the refresh after the last store",
         set_switch<&Model::session_ends_before_logout, true>},
        {"--session-end-after-stores", "N", "stores in a session before it ends that way (default 1)",
         [](CliOptions& o, const std::string& v) {
             o.model.session_end_after_stores = number("--session-end-after-stores", v);
         }},
        {"--latency-ms", "N", "added to every request",
         [](CliOptions& o, const std::string& v) { o.model.latency_ms = number("--latency-ms", v); }},
        {"--jitter-ms", "N", "plus a random 0..N ms per request",
         [](CliOptions& o, const std::string& v) { o.model.jitter_ms = number("--jitter-ms", v); }},
        {"--seed", "N", "seed of the jitter (default 1)",
         [](CliOptions& o, const std::string& v) {
             // number's upper bound of 1073741824 keeps the cast to unsigned lossless.
             o.model.seed = static_cast<unsigned>(number("--seed", v));
         }},
        {"--fail-on-submission", "K", "the K-th wizard post gets an error page",
         [](CliOptions& o, const std::string& v) {
             o.model.fail_on_submission = number("--fail-on-submission", v);
         }},
        {"--fail-after-store", "K", "the K-th entry is stored, then its confirmation gets an error page",
         [](CliOptions& o, const std::string& v) {
             o.model.fail_after_store = number("--fail-after-store", v);
         }},
        {"--session-ends-on-submission", "K", "the K-th wizard post ends the login (\"log in again\" page)",
         [](CliOptions& o, const std::string& v) {
             o.model.session_ends_on_submission = number("--session-ends-on-submission", v);
         }},
        {"--login-error-suffix", "TEXT", "added to the printer's refusal of a wrong login",
         [](CliOptions& o, const std::string& v) { o.model.login_error_suffix = v; }},
        {"--list-console-megabytes", "N", "the list page writes three lines of N MB to its console",
         [](CliOptions& o, const std::string& v) {
             o.model.list_console_megabytes = number("--list-console-megabytes", v);
         }},
        {"--address-book-capacity", "N", "the address book is full at N entries (0: no limit)",
         [](CliOptions& o, const std::string& v) {
             o.model.address_book_capacity = number("--address-book-capacity", v);
         }},
        {"--https", "",
         "serve over HTTPS with a certificate made at start (self-signed, a new key each time)",
         set_switch<&Model::https, true>},
        {"--http-redirects-to-https", "",
         "with --https: --listen's port is plain HTTP and redirects every request to the HTTPS address",
         set_switch<&Model::http_redirects_to_https, true>},
        {"--redirect-to", "ORIGIN", "answer every request with a redirect to the same path at ORIGIN",
         [](CliOptions& o, const std::string& v) { o.model.redirect_to = v; }},
        {"--login-link-origin", "ORIGIN", "the header's '로그인' link leads to the login form at ORIGIN",
         [](CliOptions& o, const std::string& v) { o.model.login_link_origin = v; }},
        {"--header-shows-user", "", "the logged-in header shows \"로그인 사용자: {ID}\"",
         set_switch<&Model::header_shows_user, true>},
        {"--list-address-forms", "",
         "the list also shows each address as mailto: link, tool tip, %40 and \\u0040",
         set_switch<&Model::list_address_forms, true>},
        {"--list-repaints", "", "the list's script draws its address cells again and again",
         set_switch<&Model::list_repaints, true>},
        {"--no-list-add-link", "", "the list has no link '사용자 추가'",
         set_switch<&Model::list_add_link, false>},
        {"--first-list-delay-ms", "N", "the first list of each login answers N ms late",
         [](CliOptions& o, const std::string& v) {
             o.model.first_list_delay_ms = number("--first-list-delay-ms", v);
         }},
        {"--people-before", "N", "the address book holds N other people already",
         [](CliOptions& o, const std::string& v) {
             // The count is capped at 100000, and the people made by other_people replace whatever
             // entries_before held, including those a --model set.
             o.model.entries_before = other_people(number("--people-before", v, 100000));
         }},
        {"--help", "", "this text", [](CliOptions& o, const std::string&) { o.help = true; }},
    };
    return table;
}

// Searches the table in order; a positional argument or a single-dash option also ends up here and
// is refused.
const Flag& find_flag(const std::string& name) {
    for (const Flag& flag : flags())
        if (flag.name == name) return flag;
    throw UsageError("unknown option '" + name + "'");
}

}  // namespace

// Walks args from the first element, so a caller must leave out the program's own name. Each step
// consumes one or two elements.
CliOptions parse_cli(const std::vector<std::string>& args) {
    CliOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only "--" arguments are split, at the first '=': "--login-error-suffix=a=b" gives the
        // value "a=b", and "--https=" gives "" and is refused below.
        if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const Flag& flag = find_flag(name);
        if (flag.value_name.empty()) {
            if (value) throw UsageError(name + " takes no value");
        } else if (!value) {
            // A missing value at the end is refused. Otherwise the next argument is taken
            // verbatim, even one that starts with "--": "--admin-pw --help" sets the password to
            // "--help".
            if (i + 1 == args.size()) throw UsageError(name + " needs a value (" + flag.value_name + ")");
            value = args[++i];
        }
        // Switches get ""; flags with values get their text, which may be empty when written as
        // "--name=".
        flag.apply(options, value.value_or(""));
    }
    return options;
}

std::string usage_text() {
    std::string text =
        "Usage: printer-sim [--listen 127.0.0.1:PORT] [options]\n"
        "Serves a printer's Korean administration pages on 127.0.0.1 until interrupted.\n"
        "The state is at /__sim/state as JSON.\n\nOptions:\n";
    for (const Flag& flag : flags()) {
        std::string left = "  " + flag.name + (flag.value_name.empty() ? "" : " " + flag.value_name);
        // Pads the flag column to 48 characters with at least two spaces: an 8-character "
        // --help" grows to 48, and a 47-character one grows to 49.
        left.resize(std::max<size_t>(left.size() + 2, 48), ' ');
        text += left + flag.help + "\n";
    }
    return text;
}

}  // namespace printer_sim
