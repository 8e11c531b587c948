#pragma once

class QCheckBox;
class QLabel;
class QWidget;

namespace ui {

class ResultLabel;
class TextEntry;
struct ListColumns;

// One row of the recipient list: selection flag, number, name, e-mail and the last run's result.
struct RecipientRow {
    QWidget* row_frame;
    QCheckBox* sel_var;
    QLabel* idx_label;
    TextEntry* name_var;
    TextEntry* email_var;
    ResultLabel* result_label;
};

// Builds an empty, unselected row inside `parent`, showing `number`, its cells as wide as
// `columns`. Editing the name or the e-mail clears the row's result: it was made for other text.
RecipientRow make_recipient_row(QWidget* parent, int number, const ListColumns& columns);

// Shows `number` on the row and names its cells after it, for screen readers.
void set_row_number(const RecipientRow& row, int number);

// Neither name nor e-mail holds more than white space.
bool row_is_empty(const RecipientRow& row);

}  // namespace ui
