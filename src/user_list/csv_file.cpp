/*
 * Loads a people list from a file in stages, and any stage can end the read with a Korean problem
 * text and no people. The path must be an existing regular file within csv_size_limit, readable,
 * decodable as Korean text, and must yield at least one person through parse_people.
 */
#include "user_list/csv_file.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/text_decoding.h"
#include "user_list/people_text.h"

namespace user_list {

namespace {

std::string reason_of(int error) { return std::generic_category().message(error); }

}  // namespace

CsvRead read_people_csv(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return {{}, "파일이 없습니다"};
    if (!std::filesystem::is_regular_file(status))
        return {{}, "파일을 열 수 없습니다 (일반 파일이 아닙니다)"};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be read is not a problem here; the read loop below still enforces the
    // limit.
    if (!error && size > csv_size_limit) return {{}, "파일이 너무 큽니다 (10MB 초과)"};

    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return {{}, "파일을 열 수 없습니다 (" + reason_of(errno) + ")"};
    // The size said at first is not trusted: reading stops past the limit, whatever the file holds.
    std::string bytes;
    char chunk[64 * 1024];
    // Reads 64 KiB chunks until end of file, an error, or until more than the limit is held. At
    // most one chunk past the limit is read, and a file of exactly the limit is kept.
    while (file && bytes.size() <= csv_size_limit) {
        file.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    // Reaching end of file sets eof and fail but not bad, so only a real read error is reported,
    // with errno as the failing read left it.
    if (file.bad()) return {{}, "파일을 읽을 수 없습니다 (" + reason_of(errno) + ")"};
    if (bytes.size() > csv_size_limit) return {{}, "파일이 너무 큽니다 (10MB 초과)"};

    const std::optional<std::string> text = platform::decode_korean_text(bytes);
    if (!text) return {{}, "문자 인코딩을 알 수 없습니다 (UTF-8 또는 CP949가 아닙니다)"};
    common::UserList people = parse_people(*text);
    if (people.empty()) return {{}, "이름/이메일이 있는 줄이 없습니다"};
    return {std::move(people), {}};
}

}  // namespace user_list
