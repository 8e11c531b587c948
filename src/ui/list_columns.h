#pragma once

namespace ui {

// The entries' widths in characters.
inline constexpr int name_chars = 24;
inline constexpr int email_chars = 52;

// The widths in pixels of the recipient list's columns. The header and every row give their cells
// these widths, so each header label stands over its column at any window width.
struct ListColumns {
    int select;
    int number;
    int name;
    int email;
    int result;
};

// From the application's font and style; needs the QApplication.
ListColumns list_columns();

}  // namespace ui
