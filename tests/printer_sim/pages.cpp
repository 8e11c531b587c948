/*
 * Renders each page the simulated printer serves by filling a template file with named values.
 * Each page starts from common_values, the frame addresses, and adds its own entries through with.
 * Model switches arrive as "1" or an empty string, and numeric settings that are zero or less
 * arrive empty. Wizard pages come from step_looks, whose order sets the page numbers. The address
 * list gets its rows as one string, rendered by entry_rows one row template per entry.
 */
#include "printer_sim/pages.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "printer_sim/paths.h"
#include "printer_sim/template.h"

namespace printer_sim::pages {
namespace {

// The form every on/off value takes here: "1" for on, an empty string for off.
std::string flag(bool on) { return on ? "1" : ""; }

TemplateValues common_values() {
    return {
        {"main_url", std::string(paths::main_frame)},
        {"header_url", std::string(paths::header)},
        {"list_url", std::string(paths::address_list)},
    };
}

// Both are taken by value, so callers pass temporaries and get back one combined set.
TemplateValues with(TemplateValues values, TemplateValues more) {
    values.merge(more);
    return values;
}

std::string status_text(ListStatus status) {
    // Each ListStatus maps to the status word the list shows; the return after the switch covers a
    // value outside the enum.
    switch (status) {
        case ListStatus::completed:
            return "완료됨";
        case ListStatus::contains_complete:
            return "처리 완료";
        case ListStatus::none:
            return "대기 중";
    }
    return {};
}

// "kim%40corp.example" as a URL's query holds it.
std::string percent_encoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // Keeps ASCII letters, digits, '.', '-' and '_'. Every other byte, each byte of a
        // multi-byte UTF-8 character included, becomes %XX in upper-case hex.
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble, then low: for '@', 0x40 >> 4 is 4 and 0x40 & 15 is 0, giving %40.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A JavaScript string's body, "@" as "\u0040", as a firmware's script writes it.
std::string script_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // '"', '<' and '\' become \x22, \x3C and \x5C, so the text cannot end the script string or
        // open a tag; other characters stay as they are.
        if (c == '@')
            out += "\\u0040";
        else if (c == '"' || c == '\\' || c == '<')
            out += "\\x" + std::string(c == '"' ? "22" : c == '<' ? "3C" : "5C");
        else
            out += c;
    }
    return out;
}

// Ties a wizard step to its template file and the title shown on that page.
struct StepLook {
    WizardStep step;
    const char* file;
    const char* title;
};

// Kept in the order the wizard visits its steps; wizard_page counts along this array, so this
// order is the page order.
constexpr StepLook step_looks[] = {
    {WizardStep::type, "wizard_type.html", "등록 유형"},
    {WizardStep::name, "wizard_name.html", "이름"},
    {WizardStep::email, "wizard_email.html", "이메일"},
    {WizardStep::extra, "wizard_extra.html", "추가 설정"},
    {WizardStep::confirm, "wizard_confirm.html", "등록 내용"},
};

TemplateValues step_values(const Model& model, const Wizard& wizard, const StepLook& look, int page) {
    // Gates only the padding and hidden-input switches; the other e-mail settings below go into
    // every step's values.
    bool email = wizard.step == WizardStep::email;
    return with(
        common_values(),
        {
            {"post_url", std::string(post_path(wizard.step))},
            {"page", std::to_string(page)},
            {"pages", std::to_string(wizard_pages(model))},
            {"step_title", look.title},
            {"forward", wizard.step == WizardStep::confirm ? "확인" : "다음으로 이동"},
            {"forward_delay", wizard.step == WizardStep::extra && model.extra_button_delay_ms > 0
                                  ? std::to_string(model.extra_button_delay_ms)
                                  : ""},
            {"pads", flag(email && model.email_pads_value)},
            {"hidden_input", flag(email && model.hidden_input_before_email)},
            {"named", flag(model.email_checkbox_named)},
            {"label", model.email_label},
            {"maxlength", model.email_maxlength > 0 ? std::to_string(model.email_maxlength) : ""},
            {"cuts_to", model.email_script_cuts_to > 0 ? std::to_string(model.email_script_cuts_to) : ""},
            {"name_maxlength", model.name_maxlength > 0 ? std::to_string(model.name_maxlength) : ""},
            {"disabled", flag(model.email_field_disabled)},
            {"sender", flag(model.sender_checkbox)},
            {"name", wizard.entry.name},
            {"email", wizard.entry.email},
            {"sender_text", wizard.entry.sender ? "예" : "아니요"},
        });
}

}  // namespace

std::string main_frame(std::string_view work_url) {
    return render_page("main_frame.html", with(common_values(), {{"work_url", std::string(work_url)}}));
}

std::string not_a_printer(MainPage page) {
    return render_page(page == MainPage::not_found ? "not_found.html" : "other_site.html", {});
}

std::string header(bool logged_in, const Model& model, std::string_view login_form_url) {
    return render_page("header.html",
                       with(common_values(), {{"logged_in", flag(logged_in)},
                                              {"user", model.header_shows_user ? model.admin_id : ""},
                                              {"logout_url", std::string(paths::logout)},
                                              {"login_form_url", std::string(login_form_url)}}));
}

std::string guest() { return render_page("guest.html", common_values()); }

namespace {

// As a firmware's script encodes a field (btoa of its UTF-8 bytes).
std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each 3 input bytes make 4 characters, and a short last group is padded with zero bits. For
    // "ab" (n = 2), value is 0x616200, giving Y, W, I, then '=', so "YWI=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        for (std::size_t k = 0; k < 3; ++k)
            value = (value << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // k <= n writes n + 1 real characters (2 for one byte, 3 for two, 4 for three); the rest
        // are '='.
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? alphabet[(value >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

}  // namespace

std::string login_form(const Model& model, std::string_view error, std::string_view kept_id,
                       std::string_view kept_pw) {
    // Credentials are kept only after a refused login (error not empty) and only on models that
    // keep them; otherwise both hidden fields are empty.
    const bool keep = model.login_keeps_credentials && !error.empty();
    return render_page("login_form.html", with(common_values(), {{"login_url", std::string(paths::login)},
                                                                 {"error", std::string(error)},
                                                                 {"kept_id", keep ? base64(kept_id) : ""},
                                                                 {"kept_pw", keep ? base64(kept_pw) : ""},
                                                                 {"dialog", flag(model.login_dialog)}}));
}

std::string admin_top(const Model& model) {
    return render_page(
        "admin_top.html",
        with(common_values(), {{"open_on_hover", flag(model.menu_opens == MenuOpens::on_hover)},
                               {"unstable", flag(model.menu_link_unstable)},
                               {"addressbook_link", flag(model.addressbook_is_link)}}));
}

std::string entry_rows(const Model& model, const std::vector<StoredEntry>& entries,
                       std::size_t first_number) {
    std::string rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StoredEntry& e = entries[i];
        const std::size_t at = e.email.rfind('@');
        const std::string broken = at == std::string::npos ? html_escape(e.email)
                                                           : html_escape(e.email.substr(0, at)) + "<wbr>" +
                                                                 html_escape(e.email.substr(at));
        rows += render_page(model.list_address_forms ? "address_row_forms.html" : "address_row.html",
                            {{"number", std::to_string(first_number + i)},
                             {"name", e.name},
                             {"email", e.email},
                             {"email_broken", broken},
                             {"email_percent", percent_encoded(e.email)},
                             {"email_script", script_escaped(e.email)},
                             {"destination", e.destination ? "○" : "-"},
                             {"sender", e.sender ? "○" : "-"}});
    }
    return rows;
}

std::string address_list(const Model& model, const std::string& rows, bool end_session) {
    return render_page(
        "address_list.html",
        with(common_values(),
             {{"end_session", flag(end_session)},
              {"add_url", std::string(paths::address_add)},
              {"refresh_link", flag(model.refresh_link)},
              {"refresh_url", std::string(paths::address_list) + "?refresh=1"},
              {"status", status_text(model.list_status)},
              {"rows", rows},
              {"add_link", flag(model.list_add_link)},
              {"address_forms", flag(model.list_address_forms)},
              {"repaints", flag(model.list_repaints)},
              {"dialog", flag(model.list_dialog)},
              {"console_megabytes",
               model.list_console_megabytes > 0 ? std::to_string(model.list_console_megabytes) : ""}}));
}

std::string wizard_page(const Model& model, const Wizard& wizard) {
    int page = 0;
    for (const StepLook& look : step_looks) {
        // Steps the model does not show are not counted: with extra_page off, the confirm step is
        // page 4 instead of 5.
        if (look.step == WizardStep::extra && !model.extra_page) continue;
        ++page;
        if (look.step == wizard.step) return render_page(look.file, step_values(model, wizard, look, page));
    }
    // Reached when wizard.step is not among the steps counted above, including the extra step on a
    // model without it.
    throw std::logic_error("no wizard page for an idle wizard");
}

std::string wizard_error() { return render_page("wizard_error.html", common_values()); }

std::string login_busy() { return render_page("login_busy.html", common_values()); }

std::string session_expired() { return render_page("session_expired.html", common_values()); }

std::string book_full(int capacity) {
    return render_page("book_full.html", with(common_values(), {{"capacity", std::to_string(capacity)}}));
}

}  // namespace printer_sim::pages
