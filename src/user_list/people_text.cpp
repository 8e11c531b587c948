#include "user_list/people_text.h"

#include <algorithm>
#include <array>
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

// The first two fields of a line; the others are never used.
std::vector<std::string> fields_of(std::string_view line) {
    const char separator = separator_of(line);
    std::vector<std::string> fields;
    std::string_view rest = line;
    do {
        fields.push_back(take_field(rest, separator));
    } while (!rest.empty() && fields.size() < 2);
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

bool is_header(const std::vector<std::string>& fields) {
    return fields.size() >= 2 && is_one_of(fields[0], {"이름", "name"}) &&
           is_one_of(fields[1], {"이메일", "e-mail", "email"});
}

}  // namespace

common::UserList parse_people(std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    common::UserList people;
    bool first = true;
    for (std::string_view line : split_lines(text)) {
        const std::vector<std::string> fields = fields_of(line);
        const std::string& name = fields[0];
        const std::string email = fields.size() > 1 ? fields[1] : std::string();
        if (name.empty() && email.empty()) continue;  // blank, or separators only
        const bool header = first && is_header(fields);
        first = false;
        if (!header) people.push_back({name, email});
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
