#pragma once

#include <string>

#include "browser/locator.h"
#include "common/ui_logger.h"

namespace automation {

// Walks the printer's add-user wizard once, from the ready list back to the ready list.
// `confirm_clicked`, when given, turns true once the confirmation page shows "확인", just before
// it is clicked: from then on the printer may have stored the entry, whatever fails.
void add_email_recipient(const browser::FrameLocator& work_frame, common::UILogger& log,
                         const std::string& entry_name, const std::string& email,
                         bool* confirm_clicked = nullptr);

// What the wizard shows after the e-mail page, as soon as the page shows it: one more page (its
// "다음으로 이동" is visible), the confirmation (only "확인" is), or, after `timeout_ms`, neither.
enum class PageAfterEmail { extra_page, confirmation, neither };
PageAfterEmail probe_page_after_email(const browser::FrameLocator& work_frame, int timeout_ms);

void robust_check_email_recipient(const browser::FrameLocator& work_frame, common::UILogger& log);

// The e-mail field of the wizard's e-mail page, found by its label text, else the last usable
// text field; dumps the inputs and fails when there is none.
browser::Locator find_email_input_by_label(const browser::FrameLocator& work_frame, common::UILogger& log);

// Types `value` and proves the field holds it (white space around it aside). A value longer than
// the field's maxlength fails before it is typed, saying so. When `work_frame` is given, either
// failure dumps that frame's inputs first.
void fill_and_verify(const browser::Locator& locator, const std::string& value, common::UILogger& log,
                     const std::string& label, const browser::FrameLocator* work_frame = nullptr);

// Writes the visible inputs of the frame to the log, for diagnosis; never fails.
// Password fields are listed without their value.
void dump_inputs(const browser::FrameLocator& work_frame, common::UILogger& log, int limit = 60);

}  // namespace automation
