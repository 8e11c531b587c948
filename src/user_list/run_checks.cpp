/*
 * Checks a run's inputs before it starts and words the messages shown when they fail.
 * input_problem first calls check_problem for the printers and the admin ID. It then walks the
 * users in order and returns the first problem it finds; at the first e-mail with an invisible
 * character, it lists every such row at once through invisible_in_emails. first_duplicate_email
 * groups entries by email_key. sent_entries drops the users that every printer skips and keeps
 * their row numbers aligned.
 */
#include "user_list/run_checks.h"

#include <algorithm>
#include <map>

#include "common/outside_text.h"
#include "common/text.h"
#include "user_list/email_key.h"

namespace user_list {

namespace {

// A comma, a parenthesis or a quote before the "@" outside a quoted local part: what a
// spreadsheet's formula or a second field leaves behind when a line was split in the wrong place.
bool has_stray_characters(const std::string& email) {
    // rfind takes the last "@", so a quoted local part that holds an "@" stays whole. With no "@"
    // at all, substr takes the whole address.
    const std::string local = email.substr(0, email.rfind('@'));
    // A local part opened and closed by a double quote may hold commas, parentheses and quotes.
    if (local.size() >= 2 && local.front() == '"' && local.back() == '"') return false;
    return local.find_first_of(",()\"") != std::string::npos;
}

constexpr std::size_t rows_listed = 10;

std::size_t row_of(std::size_t index, const std::vector<std::size_t>& row_numbers) {
    // When row_numbers is shorter than the list, the 1-based list position stands for the row.
    return index < row_numbers.size() ? row_numbers[index] : index + 1;
}

}  // namespace

std::vector<InvisibleCharacter> invisible_in_emails(const common::UserList& users) {
    std::vector<InvisibleCharacter> found;
    for (std::size_t i = 0; i < users.size(); ++i)
        if (const std::optional<char32_t> c = common::first_invisible(users[i].email))
            found.push_back({i, *c});
    return found;
}

std::string invisible_in_emails_text(const std::vector<InvisibleCharacter>& found,
                                     const std::vector<std::size_t>& row_numbers) {
    std::string text;
    for (std::size_t f = 0; f < found.size() && f < rows_listed; ++f) {
        if (f) text += '\n';
        text += std::to_string(row_of(found[f].index, row_numbers));
        text += "행: 이메일에 보이지 않는 문자(" + common::code_point_text(found[f].code) + ")가 있습니다";
    }
    if (found.size() > rows_listed) text += "\n외 " + std::to_string(found.size() - rows_listed) + "행";
    return text;
}

std::optional<std::string> check_problem(const std::vector<std::string>& printers,
                                         const std::string& admin_id) {
    // One empty IP anywhere in the list gives the same message as having no printer at all.
    if (printers.empty() ||
        std::any_of(printers.begin(), printers.end(), [](const std::string& ip) { return ip.empty(); }))
        return "프린터 IP를 선택하세요.";
    if (admin_id.empty()) return "관리자 ID를 입력하세요.";
    return std::nullopt;
}

std::optional<std::string> input_problem(const std::vector<std::string>& printers,
                                         const std::string& admin_id, const common::UserList& users,
                                         const std::vector<std::size_t>& row_numbers) {
    if (auto problem = check_problem(printers, admin_id)) return problem;
    if (users.empty()) return "등록할 사용자(이름/이메일)를 1명 이상 입력하세요.";
    // Checks run user by user and stop at the first failing one, so a later row's problem shows
    // only once the earlier one is mended.
    for (std::size_t i = 0; i < users.size(); ++i) {
        const common::UserEntry& user = users[i];
        const std::string shown = common::outside_text(user.email);
        if (user.name.empty()) return "이름이 비어있는 항목이 있습니다.";
        // Only the presence of an "@" is checked here; the entry warnings judge the rest of the
        // form.
        if (user.email.find('@') == std::string::npos) return "이메일이 이상합니다: " + shown;
        // Every such row at once: the window offers to mend them all.
        if (common::first_invisible(user.email))
            return invisible_in_emails_text(invisible_in_emails(users), row_numbers);
        if (has_stray_characters(user.email))
            return "이메일이 이상합니다: " + shown + " (" + std::to_string(row_of(i, row_numbers)) +
                   "행: @ 앞에 쉼표, 괄호, 따옴표가 있습니다)";
    }
    return std::nullopt;
}

std::optional<DuplicateEmail> first_duplicate_email(const common::UserList& users) {
    // The map orders keys alphabetically, so order keeps them in first appearance. For keys A, B,
    // B, A, A is reported with indexes 0 and 3, even though B repeats first.
    std::map<std::string, std::vector<std::size_t>> holders;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::string key = email_key(users[i].email);
        std::vector<std::size_t>& of_key = holders[key];
        if (of_key.empty()) order.push_back(key);
        of_key.push_back(i);
    }
    for (const std::string& key : order) {
        const std::vector<std::size_t>& of_key = holders[key];
        // The reported address is the first holder's e-mail as typed, not its key. The indexes
        // list every holder in list order.
        if (of_key.size() > 1) return DuplicateEmail{users[of_key.front()].email, of_key};
    }
    return std::nullopt;
}

std::string duplicate_email_text(const DuplicateEmail& duplicate,
                                 const std::vector<std::size_t>& row_numbers) {
    std::string numbers;
    for (std::size_t i : duplicate.indexes)
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(row_numbers[i]);
    return "같은 이메일이 두 번 이상 있습니다: " + common::outside_text(duplicate.email) + " (" + numbers +
           "행)";
}

SentEntries sent_entries(const automation::RunRequest& request, const std::vector<std::size_t>& row_numbers) {
    SentEntries sent;
    for (std::size_t i = 0; i < request.users.size(); ++i) {
        // With no printers, every user is kept. Otherwise the loop stops at the first printer that
        // does not skip the user.
        bool skipped_everywhere = !request.printers.empty();
        for (std::size_t p = 0; p < request.printers.size() && skipped_everywhere; ++p)
            skipped_everywhere = request.skips(p, i);
        if (skipped_everywhere) continue;
        sent.users.push_back(request.users[i]);
        // row_numbers stays parallel to sent.users, so messages about the sent list still name the
        // rows the user sees.
        sent.row_numbers.push_back(row_numbers[i]);
    }
    return sent;
}

}  // namespace user_list
