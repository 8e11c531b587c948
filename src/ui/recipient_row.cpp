#include "ui/recipient_row.h"

#include <QCheckBox>
#include <QLabel>
#include <QString>

#include "ui/cells.h"
#include "ui/text_entry.h"

namespace ui {

RecipientRow make_recipient_row(QWidget* parent, int number) {
    auto* frame = new QWidget(parent);
    RecipientRow row{frame, new QCheckBox(frame), new QLabel(frame), new TextEntry(24, frame),
                     new TextEntry(52, frame)};
    set_label_width_chars(*row.idx_label, 3);
    row.idx_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QHBoxLayout* cells = padded_row(frame, 0, 2, 0, 2);
    add_cells(*cells,
              {{row.sel_var, 4, 4}, {row.idx_label, 0, 6}, {row.name_var, 4, 4}, {row.email_var, 4, 4}});
    cells->addStretch(1);
    set_row_number(row, number);
    return row;
}

void set_row_number(const RecipientRow& row, int number) {
    const QString n = QString::number(number);
    row.idx_label->setText(n);
    row.sel_var->setAccessibleName(QStringLiteral("선택 ") + n);
    row.name_var->setAccessibleName(QStringLiteral("이름 ") + n);
    row.email_var->setAccessibleName(QStringLiteral("이메일 ") + n);
}

}  // namespace ui
