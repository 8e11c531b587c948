#pragma once

// What the console program's runs against the simulated printer share: a folder with the list,
// and the secrets that must never show.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/temp_dir.h"
#include "printer_sim/printer_sim.h"

namespace cli_test {

inline const std::string secret_id = "ops-admin-7731";
inline const std::string secret_pw = "S3cr3t-Pw!비밀번호";

inline printer_sim::Model secured(printer_sim::Model model = {}) {
    model.admin_id = secret_id;
    model.admin_pw = secret_pw;
    return model;
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline nlohmann::json read_json(const std::filesystem::path& path) {
    return nlohmann::json::parse(read_file(path));
}

// The names of the entries stored on a simulated printer, in the order stored.
inline std::vector<std::string> stored_names(const printer_sim::Simulator& printer) {
    std::vector<std::string> names;
    for (const auto& entry : printer.state().entries) names.push_back(entry.name);
    return names;
}

class ListFolder {
public:
    explicit ListFolder(const std::string& csv) {
        std::ofstream(dir_.path() / "people.csv", std::ios::binary) << csv;
    }
    std::string csv() const { return file("people.csv"); }
    std::string file(const std::string& name) const { return (dir_.path() / name).string(); }

private:
    platform::TempDir dir_{"cli-run-"};
};

}  // namespace cli_test
