/*
 * Turns a StoredEntry or a State into a JSON object keyed by field name; the entries vector is
 * written through the StoredEntry overload, and these overloads let nlohmann::json(state) build
 * the state endpoint's reply.
 */
#include "printer_sim/state_json.h"

namespace printer_sim {

void to_json(nlohmann::json& json, const StoredEntry& entry) {
    json = {{"name", entry.name},
            {"email", entry.email},
            {"destination", entry.destination},
            {"sender", entry.sender}};
}

void to_json(nlohmann::json& json, const State& state) {
    json = {{"entries", state.entries},    {"duplicates", state.duplicates},
            {"logins", state.logins},      {"login_attempts", state.login_attempts},
            {"logouts", state.logouts},    {"requests", state.requests},
            {"logged_in", state.logged_in}};
}

}  // namespace printer_sim
