#pragma once

#include <QWidget>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "ui/app_seams.h"
#include "ui/list_columns.h"
#include "ui/recipient_row.h"
#include "user_list/receipt.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ui {

class Boxes;
struct RunInput;

// The people of a run: the scrollable list of rows (the window's `canvas` with its `inner`
// frame), adding and removing rows ("+ 추가", "선택행 삭제"), filling them from a paste or a CSV
// file ("CSV 불러오기"), collecting the entries, and each row's result marks of the last run that
// reached it.
class RecipientList : public QWidget {
public:
    RecipientList(const AppSeams& seams, const Boxes& boxes, common::UILogger& log,
                  QWidget* parent = nullptr);

    const std::vector<RecipientRow>& rows() const { return rows_; }
    QScrollArea* canvas() const { return canvas_; }
    // Its buttons, for the bar above it.
    std::vector<QPushButton*> buttons() const { return {csv_button_, add_button_, remove_button_}; }

    void add_row();
    // Removes the ticked rows, always leaving one.
    void remove_selected_rows();
    void renumber_rows();
    // "CSV 불러오기": the people of a file the user picks, after the last non-empty row.
    void import_csv();

    // The entries of the rows that are not empty, trimmed, with the index in rows() of each.
    struct Collected {
        common::UserList users;
        std::vector<std::size_t> rows;
    };
    Collected collect_rows() const;
    common::UserList collect_users() const { return collect_rows().users; }
    // Removes the invisible characters (common::is_invisible) from the e-mail cells of `rows`
    // (indexes in rows()); how many it removed.
    std::size_t remove_invisible_from_emails(const std::vector<std::size_t>& rows);
    // Moves syllables still being composed into the rows' text (see App::commit_text_input).
    void commit_text_input();
    // The files import_csv read: inputs, never to be written over.
    const std::vector<std::filesystem::path>& loaded_lists() const { return loaded_lists_; }

    // The result marks. A mark says "stored on these printers"; for another choice of printers it
    // says nothing, and clear_results_unless() clears it.
    void clear_results_unless(const std::vector<std::string>& printers);
    bool any_result() const;
    // Before a run: what it sends starts unmarked; what it skips keeps its mark.
    void mark_before_run(const RunInput& in);
    void mark_entry(const RunInput& in, std::size_t printer, std::size_t entry,
                    const automation::EntryOutcome& outcome);
    // After it: the entries a stop or a failure left untried.
    void mark_after_run(const RunInput& in, const automation::RunReport& report);
    // The receipt of the marks: one line per row and printer.
    std::vector<user_list::ReceiptLine> receipt_lines() const;
    // Scrolls the row that holds `entry` of `in` into view.
    void show_entry(const RunInput& in, std::size_t entry) const;

    // Called when rows came or went (the tab order follows them), and when a row's text or results
    // changed (whether there is a result to save).
    std::function<void()> on_rows_changed;
    std::function<void()> on_results_changed;

    // The rows' controls in the window's tab order.
    std::vector<QWidget*> tab_stops() const;

private:
    void append_row();
    // Fills the empty rows from `first` on with `people`, appending rows as needed.
    void fill_rows_from(std::size_t first, const common::UserList& people);
    void paste_people(const QWidget* row_frame, const QString& text);
    void rows_changed();
    void results_changed();

    const AppSeams& seams_;
    const Boxes& boxes_;
    common::UILogger& log_;
    ListColumns columns_{};
    QScrollArea* canvas_ = nullptr;
    QWidget* inner_ = nullptr;
    QVBoxLayout* rows_layout_ = nullptr;
    QPushButton* csv_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    std::vector<RecipientRow> rows_;
    std::vector<std::string> results_printers_;  // the printers the rows' results were made on
    std::vector<std::filesystem::path> loaded_lists_;
};

}  // namespace ui
