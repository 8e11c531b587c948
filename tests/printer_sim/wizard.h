// The add-user wizard as the printer's server keeps it for one session: which page it expects next
// and what the pages so far have set.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "printer_sim/printer_sim.h"

namespace printer_sim {

enum class WizardStep { idle, type, name, email, extra, confirm };

struct Wizard {
    WizardStep step = WizardStep::idle;
    StoredEntry entry;
};

using FormFields = std::multimap<std::string, std::string>;

enum class PostResult { refused, advanced, completed };

// The step whose form posts to this path.
std::optional<WizardStep> step_posted_to(std::string_view path);
std::string_view post_path(WizardStep step);

void start_wizard(Wizard& wizard);

// Applies one page's post. A post for another step than the one expected, or a type page without the
// e-mail destination ticked, is refused and changes nothing. On completed, wizard.entry is the entry
// to store and wizard.step is idle again.
PostResult apply_post(Wizard& wizard, WizardStep posted, const FormFields& form, const Model& model);

// Pages of the wizard on this model, for the "(n/N)" in the page titles.
int wizard_pages(const Model& model);

}  // namespace printer_sim
