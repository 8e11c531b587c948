#include "printer_sim/pages.h"

#include <stdexcept>

#include "printer_sim/paths.h"
#include "printer_sim/template.h"

namespace printer_sim::pages {
namespace {

std::string flag(bool on) { return on ? "1" : ""; }

TemplateValues common_values() {
    return {
        {"css_url", std::string(paths::css)},
        {"main_url", std::string(paths::main_frame)},
        {"header_url", std::string(paths::header)},
        {"list_url", std::string(paths::address_list)},
    };
}

TemplateValues with(TemplateValues values, TemplateValues more) {
    values.merge(more);
    return values;
}

std::string status_text(ListStatus status) {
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

std::string entry_rows(const std::vector<StoredEntry>& entries) {
    std::string rows;
    for (size_t i = 0; i < entries.size(); ++i) {
        const StoredEntry& e = entries[i];
        rows += render_page("address_row.html", {{"number", std::to_string(i + 1)},
                                                 {"name", e.name},
                                                 {"email", e.email},
                                                 {"destination", e.destination ? "○" : "-"},
                                                 {"sender", e.sender ? "○" : "-"}});
    }
    return rows;
}

std::string step_page(const Model& model, const Wizard& wizard) {
    TemplateValues values = with(common_values(), {{"post_url", std::string(post_path(wizard.step))},
                                                   {"pages", std::to_string(wizard_pages(model))}});
    switch (wizard.step) {
        case WizardStep::type:
            values["named"] = flag(model.email_checkbox_named);
            return render_page("wizard_type.html", values);
        case WizardStep::name:
            return render_page("wizard_name.html", values);
        case WizardStep::email:
            values.merge(TemplateValues{
                {"label", model.email_label},
                {"maxlength", model.email_maxlength > 0 ? std::to_string(model.email_maxlength) : ""},
                {"disabled", flag(model.email_field_disabled)},
                {"pads", flag(model.email_pads_value)},
                {"hidden_input", flag(model.hidden_input_before_email)},
                {"sender", flag(model.sender_checkbox)},
            });
            return render_page("wizard_email.html", values);
        case WizardStep::extra:
            return render_page("wizard_extra.html", values);
        case WizardStep::confirm:
            values.merge(TemplateValues{{"name", wizard.entry.name},
                                        {"email", wizard.entry.email},
                                        {"sender", wizard.entry.sender ? "예" : "아니요"}});
            return render_page("wizard_confirm.html", values);
        case WizardStep::idle:
            break;
    }
    throw std::logic_error("no wizard page for an idle wizard");
}

}  // namespace

std::string main_frame(bool logged_in) {
    return render_page(
        "main_frame.html",
        with(common_values(), {{"work_url", std::string(logged_in ? paths::admin_top : paths::guest)}}));
}

std::string header(bool logged_in) {
    return render_page("header.html",
                       with(common_values(), {{"logged_in", flag(logged_in)},
                                              {"logout_url", std::string(paths::logout)},
                                              {"login_form_url", std::string(paths::login_form)}}));
}

std::string guest() { return render_page("guest.html", common_values()); }

std::string login_form(const Model& model, std::string_view error) {
    return render_page("login_form.html", with(common_values(), {{"login_url", std::string(paths::login)},
                                                                 {"error", std::string(error)},
                                                                 {"dialog", flag(model.login_dialog)}}));
}

std::string admin_top(const Model& model) {
    return render_page(
        "admin_top.html",
        with(common_values(), {{"open_on_hover", flag(model.menu_opens == MenuOpens::on_hover)},
                               {"unstable", flag(model.menu_link_unstable)},
                               {"addressbook_link", flag(model.addressbook_is_link)}}));
}

std::string address_list(const Model& model, const std::vector<StoredEntry>& entries, bool end_session) {
    return render_page(
        "address_list.html",
        with(common_values(), {{"end_session", flag(end_session)},
                               {"add_url", std::string(paths::address_add)},
                               {"refresh_link", flag(model.refresh_link)},
                               {"refresh_url", std::string(paths::address_list) + "?refresh=1"},
                               {"status", status_text(model.list_status)},
                               {"rows", entry_rows(entries)},
                               {"dialog", flag(model.list_dialog)}}));
}

std::string wizard_page(const Model& model, const Wizard& wizard) { return step_page(model, wizard); }

std::string wizard_error() { return render_page("wizard_error.html", common_values()); }

}  // namespace printer_sim::pages
