#pragma once

#include <filesystem>
#include <string>

#include "common/user_entry.h"

namespace user_list {

// A staff list is a few kilobytes; anything this large is not one.
inline constexpr std::uintmax_t csv_size_limit = 10 * 1024 * 1024;

// The people of a CSV or text file, or why there are none (`problem`, in Korean, empty when
// `people` holds some).
struct CsvRead {
    common::UserList people;
    std::string problem;
};

// Reads the file as parse_people reads text: UTF-8 (a byte-order mark allowed) or CP949, as
// Korean Excel saves it. Never throws for the file's sake: a missing, unreadable, oversized or
// undecodable file, or one without any person, is a problem.
CsvRead read_people_csv(const std::filesystem::path& path);

}  // namespace user_list
