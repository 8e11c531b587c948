/*
 * Keeps the add-entry wizard's order of steps and applies each page's form post to a session's
 * Wizard. post_paths maps steps to their form targets in both directions. apply_post checks that
 * the post is for the step expected, copies that page's fields into wizard.entry, and moves on to
 * step_after's step, where idle means the entry is complete.
 */
#include "printer_sim/wizard.h"

#include <array>
#include <utility>

#include "printer_sim/paths.h"

namespace printer_sim {
namespace {

constexpr std::array<std::pair<WizardStep, std::string_view>, 5> post_paths{{
    {WizardStep::type, paths::set_type},
    {WizardStep::name, paths::set_name},
    {WizardStep::email, paths::set_mail},
    {WizardStep::extra, paths::set_extra},
    {WizardStep::confirm, paths::set_confirm},
}};

std::string field(const FormFields& form, const std::string& name) {
    auto it = form.find(name);
    // Returns the first value posted under name, or an empty string when the field is absent.
    return it == form.end() ? std::string() : it->second;
}

std::string trimmed(const std::string& text) {
    // Trims only spaces and tabs, and an all-blank value gives an empty string.
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

WizardStep step_after(WizardStep step, const Model& model) {
    switch (step) {
        case WizardStep::type:
            return WizardStep::name;
        case WizardStep::name:
            return WizardStep::email;
        case WizardStep::email:
            // Without an extra page the order is type, name, email, confirm, then idle.
            return model.extra_page ? WizardStep::extra : WizardStep::confirm;
        case WizardStep::extra:
            return WizardStep::confirm;
        default:
            // confirm, and idle itself, lead to idle, which apply_post reports as completed.
            return WizardStep::idle;
    }
}

}  // namespace

std::optional<WizardStep> step_posted_to(std::string_view path) {
    for (const auto& [step, step_path] : post_paths)
        if (step_path == path) return step;
    return std::nullopt;
}

std::string_view post_path(WizardStep step) {
    for (const auto& [candidate, step_path] : post_paths)
        if (candidate == step) return step_path;
    // idle has no form and gets an empty view.
    return {};
}

// Resets the entry too, so nothing from an earlier run leaks into the new one.
void start_wizard(Wizard& wizard) { wizard = Wizard{WizardStep::type, {}}; }

PostResult apply_post(Wizard& wizard, WizardStep posted, const FormFields& form, const Model& model) {
    // Checked before any field is read, so a refused post changes nothing.
    if (posted != wizard.step) return PostResult::refused;
    switch (posted) {
        case WizardStep::type:
            // Returns before setting anything, so an unticked type page also leaves the wizard
            // unchanged.
            if (field(form, "entryTypeMail") != "1") return PostResult::refused;
            wizard.entry.destination = true;
            break;
        case WizardStep::name:
            wizard.entry.name = field(form, "entryNameIn");
            break;
        case WizardStep::email: {
            // The padding model's server strips what its own field script added.
            std::string email = field(form, "mailAddressIn");
            wizard.entry.email = model.email_pads_value ? trimmed(email) : email;
            wizard.entry.sender = model.sender_checkbox && field(form, "entrySender") == "1";
            break;
        }
        // extra and confirm set nothing and only move the wizard on.
        default:
            break;
    }
    wizard.step = step_after(posted, model);
    return wizard.step == WizardStep::idle ? PostResult::completed : PostResult::advanced;
}

// One page per step from type to confirm, with extra counted only when the model has it.
int wizard_pages(const Model& model) { return model.extra_page ? 5 : 4; }

}  // namespace printer_sim
