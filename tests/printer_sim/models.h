// Printer models known by name, to start from: what `printer-sim --model` and the benchmarks use;
// and the usual model with a change, for tables of models.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "printer_sim/printer_sim.h"

namespace printer_sim {

// The usual model (Model{}) with `change` made to it.
Model model_with(const std::function<void(Model&)>& change);

struct NamedModel {
    std::string name;
    std::string what;  // one line for --help and the benchmark's headings
    Model model;
};

// `count` other people for Model::entries_before, each with a name and an address of their own.
std::vector<StoredEntry> other_people(int count);

// standard, extra-page, english, complete-only, console-flood, big-book.
const std::vector<NamedModel>& named_models();
// Throws std::out_of_range for a name not in named_models().
const Model& named_model(const std::string& name);

}  // namespace printer_sim
