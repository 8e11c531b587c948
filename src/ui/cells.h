#pragma once

#include <QBoxLayout>
#include <initializer_list>

class QPushButton;
class QWidget;

namespace ui {

// One widget of a row of cells with the free space on each side of it, in pixels.
struct Cell {
    QWidget* widget;
    int pad_left = 0;
    int pad_right = 0;
};

// Appends the cells left to right; the paddings of neighbours add up, as in a grid row.
void add_cells(QBoxLayout& row, std::initializer_list<Cell> cells);

// A horizontal row without spacing of its own, with the given padding (left, top, right, bottom).
QHBoxLayout* padded_row(QWidget* owner, int left, int top, int right, int bottom);

// The same for a vertical column.
QVBoxLayout* padded_column(QWidget* owner, int left, int top, int right, int bottom);

// A button showing `text` (UTF-8), found by `name` (widget_names.h).
QPushButton* named_button(const char* text, const char* name, QWidget* parent);

}  // namespace ui
