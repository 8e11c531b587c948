/*
 * Checks each list entry against what the printers accept and turns the findings into one message.
 * entry_warnings trims every name and e-mail, then tests them in a fixed order: an invisible
 * character in the name, the name's length, the e-mail's length, the e-mail's form. Only the first
 * test that fails is recorded, so an entry gives at most one warning. entry_warnings_text maps
 * each warning's list index to the row the user sees, lists the first ten and counts the rest.
 */
#include "user_list/entry_warnings.h"

#include <algorithm>
#include <optional>

#include "common/text.h"

namespace user_list {

namespace {

// Warnings shown one per line; any beyond these are summed up as "외 {k}행".
constexpr std::size_t rows_listed = 10;

// ASCII white space, and the no-break and ideographic spaces a pasted or Korean-typed text brings.
bool has_blank(const std::string& text) {
    // Every byte up to 0x20 counts: the space, tab, CR, LF and the other ASCII controls. Bytes of
    // multi-byte UTF-8 sequences are 0x80 or above, so they never match here.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }))
        return true;
    return text.find("\xC2\xA0") != std::string::npos || text.find("\xE3\x80\x80") != std::string::npos;
}

}  // namespace

bool looks_like_email(const std::string& email) {
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    if (has_blank(email)) return false;
    const std::string domain = email.substr(at + 1);
    const std::size_t dot = domain.find('.');
    return dot != std::string::npos && domain.front() != '.' && domain.back() != '.';
}

std::vector<EntryWarning> entry_warnings(const common::UserList& users) {
    std::vector<EntryWarning> warnings;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::string name = common::trim(users[i].name);
        const std::string email = common::trim(users[i].email);
        // The else-if chain keeps only the first reason, so a name that is too long is not checked
        // further once it holds an invisible character.
        if (const std::optional<char32_t> c = common::first_invisible(name)) {
            warnings.push_back(
                {i, "이름에 보이지 않는 문자(" + common::code_point_text(*c) + ")가 있습니다"});
        } else if (const std::size_t len = common::code_points(name); len > printer_name_length) {
            warnings.push_back({i, "이름이 20자를 넘습니다(" + std::to_string(len) + "자)"});
        } else if (const std::size_t elen = common::code_points(email); elen > printer_email_length) {
            warnings.push_back({i, "이메일이 128자를 넘습니다(" + std::to_string(elen) + "자)"});
        } else if (!looks_like_email(email)) {
            warnings.push_back({i, "이메일 형식이 이상합니다"});
        }
    }
    return warnings;
}

std::string entry_warnings_text(const std::vector<EntryWarning>& warnings,
                                const std::vector<std::size_t>& row_numbers) {
    std::string text = "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:";
    for (std::size_t w = 0; w < warnings.size() && w < rows_listed; ++w) {
        const std::size_t index = warnings[w].index;
        // When row_numbers is shorter than the list, the 1-based list position stands for the row.
        const std::size_t row = index < row_numbers.size() ? row_numbers[index] : index + 1;
        text += '\n' + std::to_string(row) + "행: " + warnings[w].reason;
    }
    // With 13 warnings, ten lines are listed, followed by "외 3행".
    if (warnings.size() > rows_listed) text += "\n외 " + std::to_string(warnings.size() - rows_listed) + "행";
    return text;
}

}  // namespace user_list
