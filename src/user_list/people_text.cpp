#include "user_list/people_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "user_list/formula_guard.h"

namespace user_list {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The separators a line holds outside quotes, up to its end (a quoted line break goes on to the
// next line).
struct LineSeparators {
    bool tab = false;
    bool comma = false;
    bool semicolon = false;
    char first = '\0';       // its first comma or semicolon
    std::size_t length = 0;  // up to its line break

    bool holds(char separator) const {
        return (separator == '\t' && tab) || (separator == ',' && comma) || (separator == ';' && semicolon);
    }
    // A tab when it has one, else its first comma or semicolon; '\0' when it has none.
    char own() const { return tab ? '\t' : first; }
};

LineSeparators separators_in(std::string_view text) {
    LineSeparators found;
    bool quoted = false;
    for (; found.length < text.size(); ++found.length) {
        const char c = text[found.length];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') break;
        found.tab = found.tab || c == '\t';
        found.comma = found.comma || c == ',';
        found.semicolon = found.semicolon || c == ';';
        if (found.first == '\0' && (c == ',' || c == ';')) found.first = c;
    }
    return found;
}

// The text after the line that starts it.
std::string_view after_line(std::string_view text, const LineSeparators& line) {
    text.remove_prefix(line.length);
    return text.substr(text.starts_with("\r\n") ? 2 : std::min<std::size_t>(text.size(), 1));
}

// A comma or a semicolon, whichever more of the lines of `rest` hold; `otherwise` when as many.
char used_by_more_lines(std::string_view rest, char otherwise) {
    long more_commas = 0;
    while (!rest.empty()) {
        const LineSeparators line = separators_in(rest);
        more_commas += (line.comma ? 1 : 0) - (line.semicolon ? 1 : 0);
        rest = after_line(rest, line);
    }
    return more_commas > 0 ? ',' : more_commas < 0 ? ';' : otherwise;
}

// The separator of a whole text, decided once from its first line that holds anything: a tab
// when it has one, else its comma or semicolon; when it holds both (a comma in a name of a
// semicolon file), the one more of the other lines hold, and the first when as many; '\0' when it
// has none (one column).
char separator_of(std::string_view text) {
    for (std::size_t end;
         !text.empty() && common::trim(text.substr(0, end = text.find_first_of("\r\n"))).empty();)
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const LineSeparators first = separators_in(text);
    if (first.tab || !(first.comma && first.semicolon)) return first.own();
    return used_by_more_lines(after_line(text, first), first.first);
}

// A line break at the start of `text`: CRLF, LF or CR; its length, or 0.
std::size_t line_break_at(std::string_view text) {
    if (text.starts_with("\r\n")) return 2;
    return !text.empty() && (text.front() == '\n' || text.front() == '\r') ? 1 : 0;
}

// The records of a text (a spreadsheet's copy or a CSV file) as their fields, as a spreadsheet
// reads them: a field that starts with a quote runs to its closing quote ("" inside stands for
// one quote), so that a separator and a line break inside stay text (the break as a space);
// what follows the closing quote up to the separator is kept. Fields are trimmed.
class Records {
public:
    Records(std::string_view text, TextSource source)
        : rest_(text), separator_(separator_of(text)), source_(source) {}

    // The next record, or false at the end of the text.
    bool next(std::vector<std::string>& fields) {
        if (rest_.empty()) return false;
        fields.clear();
        here_ = separator_;
        if (source_ == TextSource::paste) {
            // Rows pasted together from several places: a line without the paste's separator is
            // split by the one it has.
            const LineSeparators line = separators_in(rest_);
            if (!line.holds(separator_) && line.own() != '\0') here_ = line.own();
        }
        for (;;) {
            fields.push_back(common::trim(take_field()));
            if (rest_.empty()) return true;
            if (const std::size_t n = line_break_at(rest_)) {
                rest_.remove_prefix(n);
                return true;
            }
            rest_.remove_prefix(1);  // the separator
        }
    }

private:
    std::string take_field() {
        std::string field;
        const std::size_t start = rest_.find_first_not_of(' ');
        if (start != std::string_view::npos && rest_[start] == '"') {
            rest_.remove_prefix(start + 1);
            while (!rest_.empty()) {
                const char c = rest_.front();
                if (c == '"' && rest_.starts_with("\"\"")) {
                    field += '"';
                    rest_.remove_prefix(2);
                } else if (c == '"') {
                    rest_.remove_prefix(1);
                    break;
                } else if (const std::size_t n = line_break_at(rest_)) {
                    field += ' ';
                    rest_.remove_prefix(n);
                } else {
                    field += c;
                    rest_.remove_prefix(1);
                }
            }
        }
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != here_ && !line_break_at(rest_.substr(end))) ++end;
        field += rest_.substr(0, end);
        rest_.remove_prefix(end);
        return field;
    }

    std::string_view rest_;
    const char separator_;
    const TextSource source_;
    char here_ = '\0';  // the separator of the record being read
};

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

common::UserList parse_people(std::string_view text, TextSource source) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    common::UserList people;
    Columns columns;
    bool first = true;
    Records records(text, source);
    for (std::vector<std::string> fields; records.next(fields);) {
        // The first record is read whole: a header may name its columns anywhere.
        if (first) {
            if (const std::optional<Columns> named = header_columns(fields)) {
                columns = *named;
                first = false;
                continue;
            }
        }
        const std::string name = without_formula_guard(field_at(fields, columns.name));
        const std::string email = without_formula_guard(field_at(fields, columns.email));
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
