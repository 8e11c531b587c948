/*
 * Builds the printer models the simulator can start with. Each named model is the default Model
 * with a few fields changed by a lambda passed to model_with. The list is a function-local static
 * built on the first call and returned by reference, so the references named_model returns stay
 * valid for the rest of the program.
 */
#include "printer_sim/models.h"

#include <algorithm>
#include <stdexcept>

namespace printer_sim {

Model model_with(const std::function<void(Model&)>& change) {
    Model model;
    change(model);
    return model;
}

std::vector<StoredEntry> other_people(int count) {
    std::vector<StoredEntry> people;
    // A negative count reserves nothing, where the cast alone would ask for a huge size.
    people.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Numbered from 1: other_people(3) gives staff1, staff2 and staff3 at corp.example, each with
    // its two flags set to true and false.
    for (int i = 1; i <= count; ++i)
        people.push_back(
            {"직원" + std::to_string(i), "staff" + std::to_string(i) + "@corp.example", true, false});
    return people;
}

const std::vector<NamedModel>& named_models() {
    static const std::vector<NamedModel> models = {
        {"standard", "the common model: no extra wizard page, the list shows '완료됨'", Model{}},
        {"extra-page", "one more wizard page before the confirmation",
         model_with([](Model& m) { m.extra_page = true; })},
        // An English-labelled firmware: no accessible name on the box, no sender box.
        {"english", "English e-mail label, unnamed e-mail box, no sender box", model_with([](Model& m) {
             m.email_label = "E-mail Address";
             m.email_checkbox_named = false;
             m.sender_checkbox = false;
         })},
        {"complete-only", "the list's status reads '처리 완료', never '완료됨'",
         model_with([](Model& m) { m.list_status = ListStatus::contains_complete; })},
        {"console-flood", "the standard model whose list page writes three 16 MB lines to its console",
         model_with([](Model& m) { m.list_console_megabytes = 16; })},
        {"big-book", "the standard model whose address book holds 2000 people already",
         model_with([](Model& m) { m.entries_before = other_people(2000); })},
    };
    return models;
}

const Model& named_model(const std::string& name) {
    for (const NamedModel& named : named_models()) {
        // Names match exactly, with case, and the first match wins.
        if (named.name == name) return named.model;
    }
    throw std::out_of_range("no printer model named '" + name + "'");
}

}  // namespace printer_sim
