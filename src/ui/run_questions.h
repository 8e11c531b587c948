#pragma once

// The questions before a run, in the order the window asks them.

#include <string>

#include "common/ui_logger.h"

namespace ui {

class Boxes;
class RecipientList;
struct RunInput;

// The run refused for e-mails holding invisible characters (`refusal`, input_problem's text):
// the box offers "보이지 않는 문자 지우기", which removes them from those rows' e-mail cells and says
// how many. The run does not start either way: the user sees the mended rows first.
void offer_to_remove_invisible(const RunInput& in, const std::string& refusal, RecipientList& list,
                               const Boxes& boxes, common::UILogger& log);

// Rows already marked stored on the chosen printers: "건너뛰기" leaves them out on each printer
// (`in.skip`; with one printer the run is given only the rest), "모두 등록" sends them again,
// "취소" ends here (false). False too when nothing new is left to send, which a box says.
bool choose_rows_to_send(RunInput& in, const RecipientList& list, const Boxes& boxes);

// An e-mail held by more than one of what is sent: sent only on "예" ("아니요" the default).
bool accept_duplicate_emails(const RunInput& in, const Boxes& boxes);

// Entries the printer may refuse or cut: sent only on "예" ("아니요" the default).
bool accept_entry_warnings(const RunInput& in, const Boxes& boxes);

}  // namespace ui
