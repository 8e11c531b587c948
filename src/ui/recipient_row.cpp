/*
 * Builds one recipient row under a single frame widget. The frame is the Qt parent of every cell,
 * so deleting it removes the whole row. Column widths and cell margins match the header that
 * RecipientList builds. Any edit of the name or the e-mail, whether typed or set in code, clears
 * the row's result mark. set_row_number() keeps the visible number and the screen-reader names in
 * step, and row_is_empty() judges a row by its trimmed text only.
 */
#include "ui/recipient_row.h"

#include <QCheckBox>
#include <QLabel>
#include <QString>

#include "common/text.h"
#include "ui/cells.h"
#include "ui/list_columns.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"

namespace ui {

RecipientRow make_recipient_row(QWidget* parent, int number, const ListColumns& columns) {
    auto* frame = new QWidget(parent);
    RecipientRow row{frame,
                     new QCheckBox(frame),
                     new QLabel(frame),
                     new TextEntry(name_chars, frame),
                     new TextEntry(email_chars, frame),
                     new ResultLabel(frame)};
    frame->setObjectName(widget_names::row_frame);
    row.sel_var->setObjectName(widget_names::sel_var);
    row.idx_label->setObjectName(widget_names::idx_label);
    row.name_var->setObjectName(widget_names::name_var);
    row.email_var->setObjectName(widget_names::email_var);
    row.result_label->setObjectName(widget_names::result_label);
    row.sel_var->setFixedWidth(columns.select);
    row.idx_label->setFixedWidth(columns.number);
    row.idx_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.name_var->setFixedWidth(columns.name);
    row.email_var->setFixedWidth(columns.email);
    // These widths are the same ListColumns values the header labels use, so each cell sits under
    // its heading.
    row.result_label->setFixedWidth(columns.result);

    ResultLabel* result = row.result_label;
    for (TextEntry* entry : {row.name_var, row.email_var}) {
        // textChanged also fires on setText from code, so filling a row from a paste or a file
        // clears its old result too. Because this connection is made before RecipientList's own,
        // the result is already cleared when results_changed() runs.
        QObject::connect(entry, &QLineEdit::textChanged, result, [result] { result->clear(); });
    }

    QHBoxLayout* cells = padded_row(frame, 0, 2, 0, 2);
    // These margins repeat the header's, in the same order, to keep the columns aligned.
    add_cells(*cells, {{row.sel_var, 4, 4},
                       {row.idx_label, 0, 6},
                       {row.name_var, 4, 4},
                       {row.email_var, 4, 4},
                       {row.result_label, 4, 4}});
    cells->addStretch(1);
    set_row_number(row, number);
    return row;
}

void set_row_number(const RecipientRow& row, int number) {
    const QString n = QString::number(number);
    row.idx_label->setText(n);
    // Each control is named with its row number, such as "이름 3", so screen readers tell the rows
    // apart. Renumbering therefore has to call this function again.
    row.sel_var->setAccessibleName(QStringLiteral("선택 ") + n);
    row.name_var->setAccessibleName(QStringLiteral("이름 ") + n);
    row.email_var->setAccessibleName(QStringLiteral("이메일 ") + n);
    row.result_label->setAccessibleName(QStringLiteral("결과 ") + n);
}

bool row_is_empty(const RecipientRow& row) {
    return common::trim(row.name_var->text().toStdString()).empty() &&
           common::trim(row.email_var->text().toStdString()).empty();
}

}  // namespace ui
