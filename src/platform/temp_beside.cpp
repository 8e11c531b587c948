/*
 * Builds the names of temporary files written beside a target and parses them back to find the
 * process that made each one. The sweep uses that process id to delete only leftovers whose maker
 * is neither this process nor still running.
 */
#include "platform/temp_beside.h"

#include <optional>
#include <string>
#include <system_error>

namespace platform {

namespace {

using Name = std::filesystem::path::string_type;

const Name& marker() {
    static const Name text = std::filesystem::path(".scan-addressbook.tmp").native();
    return text;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The number that ends `text` before `end`, and where it starts; nothing when no digit is there.
std::optional<unsigned long> number_before(const Name& text, std::size_t& end) {
    std::size_t start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    // No digit, or more than nine, gives nothing, so the value always fits in unsigned long; `end`
    // is left unchanged then.
    if (start == end || end - start > 9) return std::nullopt;
    unsigned long value = 0;
    for (std::size_t i = start; i < end; ++i) value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    // `end` moves to the first digit, so the caller can look at the character just before the
    // number.
    end = start;
    return value;
}

// The process that made a file named as temp_beside names it, or nothing for any other name.
std::optional<unsigned long> maker_of(const Name& name) {
    if (name.size() <= marker().size() || name.front() != '.' || !name.ends_with(marker()))
        return std::nullopt;
    // For ".a.txt.42.7.scan-addressbook.tmp", serial 7 is read first, then the dot before it, then
    // pid 42, which needs a dot before it that is not the leading one.
    std::size_t end = name.size() - marker().size();
    if (!number_before(name, end) || end == 0 || name[--end] != '.') return std::nullopt;
    const std::optional<unsigned long> pid = number_before(name, end);
    if (!pid || end < 2 || name[end - 1] != '.') return std::nullopt;
    return pid;
}

}  // namespace

std::filesystem::path temp_beside(const std::filesystem::path& path, unsigned long pid, unsigned serial) {
    std::string numbers(".");
    numbers += std::to_string(pid);
    numbers += '.';
    numbers += std::to_string(serial);
    // The leading dot hides the file on POSIX and makes the name start as maker_of expects.
    Name name = std::filesystem::path(".").native() + path.filename().native();
    name += std::filesystem::path(numbers).native() + marker();
    return folder_of(path) / name;
}

void remove_leftover_temps(const std::filesystem::path& path) {
    std::error_code error;
    // An iteration error ends the sweep silently, which keeps this function from throwing.
    for (std::filesystem::directory_iterator it(folder_of(path), error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<unsigned long> pid = maker_of(it->path().filename().native());
        // Only names that parse to a pid go on, and each of these is kept while its maker, or this
        // process, may still be writing it.
        if (!pid || *pid == current_process_id() || process_running(*pid)) continue;
        std::error_code ignored;
        // symlink_status does not follow links, so a link named like a temporary file is skipped
        // even when it points to a regular file.
        if (!std::filesystem::is_regular_file(it->symlink_status(ignored)) || !is_own_file(it->path()))
            continue;
        std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace platform
