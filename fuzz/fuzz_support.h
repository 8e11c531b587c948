#pragma once

// What the fuzz targets share.

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A broken property ends the program as a crash would, saying which and on what, so that
// libFuzzer keeps the input.
[[noreturn]] void broken(std::string_view property, std::string_view detail = {});

inline void require(bool holds, std::string_view property, std::string_view detail = {}) {
    if (!holds) broken(property, detail);
}

// Whether every byte of `text` belongs to a well-formed UTF-8 sequence.
bool is_utf8(std::string_view text);

// The code points of UTF-8 `text` (is_utf8).
std::u32string code_points_of(std::string_view text);

// A file of this process's own holding `bytes`, for a reader that takes a path; the same path
// for the same `name`, rewritten at each call.
std::filesystem::path file_holding(std::string_view bytes, std::string_view name);

}  // namespace fuzz
