// The simulator's state as JSON, for programs outside the process (GET /__sim/state).
#pragma once

#include <nlohmann/json.hpp>

#include "printer_sim/printer_sim.h"

namespace printer_sim {

void to_json(nlohmann::json& json, const StoredEntry& entry);
void to_json(nlohmann::json& json, const State& state);

}  // namespace printer_sim
