#include "user_list/people_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"

namespace user_list {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

// The separator of a line: a tab when it has one, else the first comma or semicolon outside quotes.
char separator_of(std::string_view line) {
    if (line.find('\t') != std::string_view::npos) return '\t';
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ',' || c == ';')) return c;
    }
    return '\0';
}

// One field from the start of `rest`, which moves past it and its separator ('\0': none). A
// field that starts with a quote runs to the closing quote ("" inside stands for one quote), so a
// separator inside stays text; what follows the closing quote up to the separator is kept, as a
// spreadsheet keeps it.
std::string take_field(std::string_view& rest, char separator) {
    constexpr auto npos = std::string_view::npos;
    std::string field;
    std::size_t i = rest.find_first_not_of(' ');
    if (i != npos && rest[i] == '"') {
        for (++i; i < rest.size(); ++i) {
            if (rest[i] != '"') {
                field += rest[i];
            } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                ++i;
                break;
            }
        }
    } else {
        i = 0;
    }
    const std::size_t end = separator == '\0' ? npos : rest.find(separator, i);
    field += rest.substr(i, end == npos ? npos : end - i);
    rest = end == npos ? std::string_view() : rest.substr(end + 1);
    return common::trim(field);
}

// The first `count` fields of a line; the others are never read.
std::vector<std::string> fields_of(std::string_view line, std::size_t count) {
    const char separator = separator_of(line);
    std::vector<std::string> fields;
    std::string_view rest = line;
    do {
        fields.push_back(take_field(rest, separator));
    } while (!rest.empty() && fields.size() < count);
    return fields;
}

std::string ascii_lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool is_one_of(const std::string& field, std::initializer_list<std::string_view> words) {
    const std::string lower = ascii_lower(field);
    return std::find(words.begin(), words.end(), lower) != words.end();
}

// Where the name and the e-mail are on each line.
struct Columns {
    std::size_t name = 0;
    std::size_t email = 1;
};

// The columns a header line names ("이름"/"name" and "이메일"/"e-mail"/"email", anywhere, in any
// case); nothing when the line is no header.
std::optional<Columns> header_columns(const std::vector<std::string>& fields) {
    std::optional<std::size_t> name;
    std::optional<std::size_t> email;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!name && is_one_of(fields[i], {"이름", "name"})) name = i;
        if (!email && is_one_of(fields[i], {"이메일", "e-mail", "email"})) email = i;
    }
    if (!name || !email) return std::nullopt;
    return Columns{*name, *email};
}

std::string field_at(const std::vector<std::string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::string();
}

}  // namespace

common::UserList parse_people(std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    common::UserList people;
    Columns columns;
    bool first = true;
    for (std::string_view line : split_lines(text)) {
        // The first line is read whole: a header may name its columns anywhere.
        const std::vector<std::string> fields =
            fields_of(line, first ? line.size() + 1 : std::max(columns.name, columns.email) + 1);
        if (first) {
            if (const std::optional<Columns> named = header_columns(fields)) {
                columns = *named;
                first = false;
                continue;
            }
        }
        const std::string name = field_at(fields, columns.name);
        const std::string email = field_at(fields, columns.email);
        if (name.empty() && email.empty()) continue;  // blank, or separators only
        first = false;
        people.push_back({name, email});
    }
    return people;
}

bool spans_several_lines(std::string_view text) {
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace user_list
