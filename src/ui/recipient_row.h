#pragma once

class QCheckBox;
class QLabel;
class QWidget;

namespace ui {

class TextEntry;

// One row of the recipient list: selection flag, number, name and e-mail.
struct RecipientRow {
    QWidget* row_frame;
    QCheckBox* sel_var;
    QLabel* idx_label;
    TextEntry* name_var;
    TextEntry* email_var;
};

// Builds an empty, unselected row inside `parent`, showing `number`.
RecipientRow make_recipient_row(QWidget* parent, int number);

// Shows `number` on the row and names its inputs after it, for screen readers.
void set_row_number(const RecipientRow& row, int number);

}  // namespace ui
