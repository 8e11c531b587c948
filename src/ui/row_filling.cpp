// Rows filled from many people at once: text pasted from a spreadsheet, or a CSV file.
#include <QFileDialog>
#include <algorithm>
#include <exception>
#include <string>

#include "common/text.h"
#include "ui/app.h"
#include "ui/text_entry.h"
#include "user_list/csv_file.h"
#include "user_list/people_text.h"

namespace ui {

void App::fill_rows_from(std::size_t first, const common::UserList& people) {
    std::size_t next = first;
    for (const common::UserEntry& person : people) {
        while (next < rows.size() && !row_is_empty(rows[next])) ++next;
        // Rows are appended only after the last row is reached, one for each person left over.
        if (next == rows.size()) append_row();
        rows[next].name_var->setText(QString::fromStdString(person.name));
        rows[next].email_var->setText(QString::fromStdString(person.email));
        ++next;
    }
    renumber_rows();
    // Appended rows need a place in the tab order.
    update_tab_order();
}

void App::paste_people(const QWidget* row_frame, const QString& text) {
    commit_text_input();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [row_frame](const RecipientRow& r) { return r.row_frame == row_frame; });
    if (row == rows.end()) return;
    // The pasted text is split into people. The result is empty when nothing in the text is
    // recognised.
    const common::UserList people = user_list::parse_people(text.toStdString());
    fill_rows_from(static_cast<std::size_t>(row - rows.begin()), people);
    logger.log("붙여넣기: " + std::to_string(people.size()) + "명");
}

void App::import_csv() {
    try {
        // The seam is used when it is set; otherwise the Qt open dialog is shown. An empty path
        // means the user cancelled.
        const std::string path = seams_.choose_csv_file ? seams_.choose_csv_file()
                                                        : QFileDialog::getOpenFileName(
                                                              this, QStringLiteral("CSV 불러오기"), QString(),
                                                              QStringLiteral("CSV (*.csv *.txt)"))
                                                              .toStdString();
        if (path.empty()) return;
        user_list::CsvRead read;
        // A read error becomes problem text here, so the user sees it in an error box. Without
        // this, the outer catch would drop it silently.
        try {
            read = user_list::read_people_csv(common::utf8_to_path(path));
        } catch (const std::exception& e) {
            read.problem = e.what();
        }
        if (!read.problem.empty()) {
            show_error("오류", "CSV 파일을 읽지 못했습니다: " + read.problem);
            return;
        }
        // Text still being composed is committed first, so that the search for the last non-empty
        // row sees it.
        commit_text_input();
        // This is the index just past the last row that holds text. With [A, empty], the file's
        // first person goes into row 1.
        std::size_t after_last = rows.size();
        while (after_last > 0 && row_is_empty(rows[after_last - 1])) --after_last;
        fill_rows_from(after_last, read.people);
        // The path is remembered so that save_results() refuses to write a receipt over this file.
        loaded_lists_.push_back(common::utf8_to_path(path));
        logger.log("CSV 불러오기: " + common::path_to_utf8(common::utf8_to_path(path).filename()) + " (" +
                   std::to_string(read.people.size()) + "명)");
    } catch (...) {
        // A slot must never throw.
    }
}

}  // namespace ui
