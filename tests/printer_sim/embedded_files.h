// The page templates and images, built into the library.
#pragma once

#include <span>
#include <string_view>

namespace printer_sim {

struct EmbeddedFile {
    std::string_view name;  // relative to tests/printer_sim, e.g. "templates/header.html"
    std::string_view data;
};

std::span<const EmbeddedFile> embedded_files();

}  // namespace printer_sim
