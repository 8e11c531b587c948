/*
 * Replaces a file's contents with the given bytes and returns the errno message on failure, or
 * nothing on success.
 */
#include "user_list/file_writing.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace user_list {

std::optional<std::string> replace_file(const std::filesystem::path& path, const std::string& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return std::generic_category().message(errno);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Closing flushes, so write errors show up here. When errno was not set, EIO's message is
    // given.
    if (!file) return std::generic_category().message(errno ? errno : EIO);
    return std::nullopt;
}

}  // namespace user_list
