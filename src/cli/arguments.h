#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// What the command line asks for a registration run. Paths are UTF-8, as given.
struct RunOptions {
    std::vector<std::string> printers;  // trimmed, each checked as the "프린터 선택" dialog checks one
    std::optional<std::string> admin_id;
    std::optional<std::string> csv;
    bool password_stdin = false;
    bool keep_going = false;
    bool show_browser = false;
    bool allow_duplicates = false;
    std::optional<std::string> skip_registered;
    std::optional<std::string> report;
    std::optional<std::string> receipt;
    bool check = false;                      // "연결 확인": log in and out on each printer, send nothing
    std::optional<std::string> diagnostics;  // the folder for a failed printer's diagnostic file
    std::size_t parallel = 4;                // printers whose runs go on at once, 1 to 8
    // --trust-certificate: fingerprints trusted for this run only, normalised ("AB:CD:…").
    std::vector<std::string> trusted_certificates;
};

enum class Mode { help, version, list_printers };

// Why the command line cannot be run, in Korean, with what to do instead.
struct UsageProblem {
    std::string text;
};

using Arguments = std::variant<RunOptions, Mode, UsageProblem>;

// `args` without the program's name; "--flag value" and "--flag=value" alike. --help, --version
// and --list-printers win over everything else, a refused password option included.
Arguments parse_arguments(const std::vector<std::string>& args);

// What --help prints.
std::string usage_text();

}  // namespace cli
