/*
 * Lays out rows and columns with no spacing of their own, so that add_cells alone decides every
 * gap, and makes buttons carrying object names.
 */
#include "ui/cells.h"

#include <QPushButton>

namespace ui {

void add_cells(QBoxLayout& row, std::initializer_list<Cell> cells) {
    // Holds the previous cell's right padding until the next cell: cells {a, 6, 6} and {b, 6, 6}
    // give 6 before a, 12 between a and b, and 6 after b.
    int pending = 0;
    for (const Cell& cell : cells) {
        // Zero or negative totals add no spacer.
        if (pending + cell.pad_left > 0) row.addSpacing(pending + cell.pad_left);
        row.addWidget(cell.widget);
        pending = cell.pad_right;
    }
    if (pending > 0) row.addSpacing(pending);
}

QHBoxLayout* padded_row(QWidget* owner, int left, int top, int right, int bottom) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(left, top, right, bottom);
    row->setSpacing(0);
    return row;
}

QVBoxLayout* padded_column(QWidget* owner, int left, int top, int right, int bottom) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(left, top, right, bottom);
    column->setSpacing(0);
    return column;
}

QPushButton* named_button(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return button;
}

}  // namespace ui
