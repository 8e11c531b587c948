/*
 * Asks the questions that come before a run and shapes the RunInput from the answers. The
 * invisible-character offer edits the recipient list and never lets the run go on.
 * choose_rows_to_send fills the request's per-printer skip table from each row's result marks and,
 * with one printer, narrows the users and rows to those sent. The two accept_ questions look only
 * at what is sent, through sent_entries_of, and default to no. Throughout, in.rows[i] is the
 * window row of in.request.users[i], so the two lists keep the same length and order.
 */
#include "ui/run_questions.h"

#include <optional>
#include <string>
#include <vector>

#include "ui/boxes.h"
#include "ui/recipient_list.h"
#include "ui/result_label.h"
#include "ui/run_input.h"
#include "user_list/entry_warnings.h"
#include "user_list/run_checks.h"

namespace ui {

namespace {

// What is sent somewhere, with the row numbers the user sees: only that counts for the questions.
user_list::SentEntries sent_entries_of(const RunInput& in) {
    std::vector<std::size_t> row_numbers;
    // Window rows are zero-based while the questions show them from one, so row 0 is shown as row
    // 1.
    for (std::size_t row : in.rows) row_numbers.push_back(row + 1);
    return user_list::sent_entries(in.request, row_numbers);
}

}  // namespace

void offer_to_remove_invisible(const RunInput& in, const std::string& refusal, RecipientList& list,
                               const Boxes& boxes, common::UILogger& log) {
    const std::string remove = "보이지 않는 문자 지우기";
    // Any answer but the remove button, closing the box included, leaves the list as it is.
    if (boxes.ask("오류", refusal, {remove, "닫기"}, remove) != remove) return;
    std::vector<std::size_t> rows;
    // found.index is a position in in.request.users; in.rows maps it to the window row whose
    // e-mail cell is edited.
    for (const user_list::InvisibleCharacter& found : user_list::invisible_in_emails(in.request.users))
        rows.push_back(in.rows[found.index]);
    // The count is of characters removed, not of cells, so three characters in two cells read as 2
    // cells and 3 characters.
    const std::size_t removed = list.remove_invisible_from_emails(rows);
    const std::string text = "이메일 " + std::to_string(rows.size()) + "칸에서 보이지 않는 문자 " +
                             std::to_string(removed) + "개를 지웠습니다.";
    log.log(text);
    boxes.info(remove, text + "\n확인한 뒤 다시 실행하세요.");
}

bool choose_rows_to_send(RunInput& in, const RecipientList& list, const Boxes& boxes) {
    const std::vector<RecipientRow>& rows = list.rows();
    const std::size_t printers = in.request.printers.size();
    // Every printer gets one false per user, so nothing is skipped unless the user answers 건너뛰기.
    // The table is reset here even when no row turns out to be marked.
    in.request.skip.assign(printers, std::vector<bool>(in.request.users.size(), false));
    std::size_t marked = 0;
    std::size_t to_check = 0;
    for (std::size_t row : in.rows) {
        // Each bool adds 0 or 1: marked counts rows stored on any printer, to_check counts rows
        // whose result needs a check.
        marked += rows[row].result_label->registered_anywhere();
        to_check += rows[row].result_label->needs_check();
    }
    if (marked == 0) return true;

    std::string text =
        "이미 등록된 " + std::to_string(marked) + "명이 있습니다.\n이미 등록된 항목은 건너뛸까요?";
    if (to_check > 0) text += "\n'확인 필요' " + std::to_string(to_check) + "명은 다시 보냅니다.";
    const std::string answer = boxes.ask("확인", text, {"건너뛰기", "모두 등록", "취소"}, "건너뛰기");
    if (answer == "모두 등록") return true;
    // Any answer other than these two, 취소 included, ends the run here.
    if (answer != "건너뛰기") return false;

    // On each printer, what is stored there; the marks are those of these printers.
    bool any_to_send = false;
    for (std::size_t p = 0; p < printers; ++p) {
        for (std::size_t i = 0; i < in.request.users.size(); ++i) {
            // A user is skipped on printer p only when its row is marked stored on p, so with two
            // printers a row stored on the first is still sent to the second.
            in.request.skip[p][i] = rows[in.rows[i]].result_label->registered_on(p);
            any_to_send = any_to_send || !in.request.skip[p][i];
        }
    }
    if (!any_to_send) {
        boxes.info("완료", "등록할 새 항목이 없습니다.");
        return false;
    }
    // With one printer the skipped users are removed rather than flagged, so users and rows stay
    // paired. For example, users A, B and C with B skipped leave users A and C with their two
    // rows.
    if (printers == 1) {
        // One printer: the run is given only what it sends, as its count says.
        RunInput unmarked = in;
        unmarked.request.users.clear();
        unmarked.rows.clear();
        for (std::size_t i = 0; i < in.request.users.size(); ++i) {
            if (in.request.skips(0, i)) continue;
            unmarked.request.users.push_back(in.request.users[i]);
            unmarked.rows.push_back(in.rows[i]);
        }
        // Skip is emptied because its old rows would no longer line up with the shorter user list.
        unmarked.request.skip.clear();
        in = std::move(unmarked);
    }
    return true;
}

bool accept_duplicate_emails(const RunInput& in, const Boxes& boxes) {
    const user_list::SentEntries sent = sent_entries_of(in);
    const std::optional<user_list::DuplicateEmail> duplicate = user_list::first_duplicate_email(sent.users);
    if (!duplicate) return true;
    const std::string text =
        user_list::duplicate_email_text(*duplicate, sent.row_numbers) + "\n그래도 실행할까요?";
    // A duplicate is more often a slip than a wish: Enter does not send it.
    return boxes.ask("확인", text, {"예", "아니요"}, "아니요") == "예";
}

bool accept_entry_warnings(const RunInput& in, const Boxes& boxes) {
    const user_list::SentEntries sent = sent_entries_of(in);
    const std::vector<user_list::EntryWarning> warnings = user_list::entry_warnings(sent.users);
    if (warnings.empty()) return true;
    const std::string text =
        user_list::entry_warnings_text(warnings, sent.row_numbers) + "\n그래도 실행할까요?";
    // The printer may refuse or cut them: sending them anyway is a choice, not Enter's.
    return boxes.ask("확인", text, {"예", "아니요"}, "아니요") == "예";
}

}  // namespace ui
