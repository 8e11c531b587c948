/*
 * Keeps the recipient rows in a scroll area and fills them from three sources: the "+ 추가" button,
 * text pasted into a name or e-mail cell, and a chosen CSV file. Each change of rows ends in
 * renumber_rows() and then rows_changed(), which calls on_rows_changed and then results_changed().
 * collect_rows() gives each sent entry's index in rows_, and the run's RunInput carries those
 * indexes back. mark_before_run(), mark_entry() and mark_after_run() use them to reach the right
 * row's ResultLabel. results_printers_ records which printers the current marks belong to, so that
 * a different choice of printers clears them.
 */
#include "ui/recipient_list.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "common/text.h"
#include "ui/boxes.h"
#include "ui/cells.h"
#include "ui/result_label.h"
#include "ui/run_input.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"
#include "user_list/csv_file.h"
#include "user_list/people_text.h"

namespace ui {

namespace {

// Each header cell gets the same fixed width as the matching row cell from list_columns(), and the
// same margins in add_cells, so the header lines up with the rows below it.
QLabel* header_label(QWidget* header, const char* text, int width, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(QString::fromUtf8(text), header);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

RecipientList::RecipientList(const AppSeams& seams, const Boxes& boxes, common::UILogger& log,
                             QWidget* parent)
    : QWidget(parent), seams_(seams), boxes_(boxes), log_(log) {
    // The constructor adds no row of its own.
    QVBoxLayout* box = padded_column(this, 10, 6, 10, 0);

    canvas_ = new QScrollArea(this);
    canvas_->setObjectName(widget_names::canvas);
    canvas_->setFrameShape(QFrame::NoFrame);
    canvas_->setFixedHeight(230);
    canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes straight to the rows; the area scrolls to the row that takes the focus.
    canvas_->setFocusPolicy(Qt::NoFocus);
    // The list takes the area's width; its height is that of its rows.
    canvas_->setWidgetResizable(true);

    inner_ = new QWidget;
    inner_->setObjectName(widget_names::inner);
    rows_layout_ = padded_column(inner_, 0, 0, 0, 0);

    columns_ = list_columns();
    auto* header = new QWidget(inner_);
    QHBoxLayout* cells = padded_row(header, 0, 0, 0, 6);
    add_cells(*cells, {{header_label(header, "선택", columns_.select), 4, 4},
                       {header_label(header, "#", columns_.number, Qt::AlignRight), 0, 6},
                       {header_label(header, "이름", columns_.name), 4, 4},
                       {header_label(header, "이메일", columns_.email), 4, 4},
                       {header_label(header, "결과", columns_.result), 4, 4}});
    cells->addStretch(1);
    // The header is the first item and the stretch is the last. append_row() depends on this order
    // when it inserts each new row at count() - 1.
    rows_layout_->addWidget(header);
    rows_layout_->addStretch(1);
    canvas_->setWidget(inner_);
    box->addWidget(canvas_);

    csv_button_ = named_button("CSV 불러오기", widget_names::csv_button, this);
    on_click(csv_button_, log_, boxes_, [this] { import_csv(); });
    add_button_ = named_button("+ 추가", widget_names::add_button, this);
    on_click(add_button_, log_, boxes_, [this] { add_row(); });
    remove_button_ = named_button("선택행 삭제", widget_names::remove_button, this);
    on_click(remove_button_, log_, boxes_, [this] { remove_selected_rows(); });
}

void RecipientList::add_row() {
    append_row();
    renumber_rows();
    rows_changed();
}

void RecipientList::append_row() {
    // The number shown is one past the current count: with 3 rows, the new row shows 4.
    RecipientRow row = make_recipient_row(inner_, static_cast<int>(rows_.size()) + 1, columns_);
    // Below the header and the rows so far, above the closing stretch.
    rows_layout_->insertWidget(rows_layout_->count() - 1, row.row_frame);
    row.row_frame->show();  // at once, not when the layout gets round to it
    for (TextEntry* entry : {row.name_var, row.email_var}) {
        // The lambda captures the row's frame, not its index. Rows can be removed and renumbered
        // before the paste happens, and paste_people() looks the frame up again.
        entry->on_paste_lines = [this, frame = row.row_frame](const QString& text) {
            guarded(log_, boxes_, [&] { paste_people(frame, text); });
        };
        // After the row's own handler has cleared its result.
        connect(entry, &QLineEdit::textChanged, this, [this] { results_changed(); });
    }
    rows_.push_back(row);
}

void RecipientList::renumber_rows() {
    for (std::size_t i = 0; i < rows_.size(); ++i) set_row_number(rows_[i], static_cast<int>(i) + 1);
}

void RecipientList::remove_selected_rows() {
    const std::size_t total = rows_.size();
    std::size_t removed = 0;
    std::vector<RecipientRow> kept;
    for (const RecipientRow& row : rows_) {
        // Every ticked row is removed except the last remaining one. With 3 rows all ticked, the
        // first two go (3-0>1, 3-1>1) and the third stays (3-2 is not >1).
        if (row.sel_var->isChecked() && total - removed > 1) {
            // Deleting the frame also deletes its child cells, which Qt owns through the frame.
            delete row.row_frame;
            ++removed;
        } else {
            kept.push_back(row);
        }
    }
    rows_ = std::move(kept);
    renumber_rows();
    rows_changed();
}

RecipientList::Collected RecipientList::collect_rows() const {
    Collected collected;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::string name = common::trim(rows_[i].name_var->text().toStdString());
        std::string email = common::trim(rows_[i].email_var->text().toStdString());
        // A row whose trimmed name and e-mail are both empty is skipped. rows keeps the original
        // index of each row that is kept, so the i-th user maps back to rows_[rows[i]].
        if (name.empty() && email.empty()) continue;
        collected.users.push_back({std::move(name), std::move(email)});
        collected.rows.push_back(i);
    }
    return collected;
}

std::size_t RecipientList::remove_invisible_from_emails(const std::vector<std::size_t>& rows) {
    std::size_t removed = 0;
    for (std::size_t row : rows) {
        // Indexes beyond the current rows are ignored.
        if (row >= rows_.size()) continue;
        std::string email = rows_[row].email_var->text().toStdString();
        // setText is called only when something was actually removed. Each text change clears the
        // row's result, so an untouched cell keeps its mark.
        if (const std::size_t n = common::remove_invisible(email)) {
            removed += n;
            rows_[row].email_var->setText(QString::fromStdString(email));
        }
    }
    return removed;
}

void RecipientList::commit_text_input() {
    for (const RecipientRow& row : rows_) {
        row.name_var->commit_preedit();
        row.email_var->commit_preedit();
    }
}

void RecipientList::fill_rows_from(std::size_t first, const common::UserList& people) {
    std::size_t next = first;
    for (const common::UserEntry& person : people) {
        while (next < rows_.size() && !row_is_empty(rows_[next])) ++next;
        if (next == rows_.size()) append_row();
        rows_[next].name_var->setText(QString::fromStdString(person.name));
        rows_[next].email_var->setText(QString::fromStdString(person.email));
        ++next;
    }
    renumber_rows();
    rows_changed();
}

void RecipientList::paste_people(const QWidget* row_frame, const QString& text) {
    // Text still being composed is committed first, so that row_is_empty() sees what the user
    // actually typed.
    commit_text_input();
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [row_frame](const RecipientRow& r) { return r.row_frame == row_frame; });
    // If the row has been removed in the meantime, nothing is filled and nothing is logged.
    if (row == rows_.end()) return;
    const common::UserList people = user_list::parse_people(text.toStdString(), user_list::TextSource::paste);
    fill_rows_from(static_cast<std::size_t>(row - rows_.begin()), people);
    log_.log("붙여넣기: " + std::to_string(people.size()) + "명");
}

void RecipientList::import_csv() {
    const std::string path = seams_.choose_csv_file();
    if (path.empty()) return;
    const user_list::CsvRead read = user_list::read_people_csv(common::utf8_to_path(path));
    if (!read.problem.empty()) {
        boxes_.error("오류", "CSV 파일을 읽지 못했습니다: " + read.problem);
        return;
    }
    commit_text_input();
    // This is the index just past the last non-empty row. With [A, empty, empty], after_last is 1,
    // so the file's first person goes into row 1.
    std::size_t after_last = rows_.size();
    while (after_last > 0 && row_is_empty(rows_[after_last - 1])) --after_last;
    fill_rows_from(after_last, read.people);
    // The path is stored so that a saved receipt can never replace this file.
    loaded_lists_.push_back(common::utf8_to_path(path));
    log_.log("CSV 불러오기: " + common::path_to_utf8(common::utf8_to_path(path).filename()) + " (" +
             std::to_string(read.people.size()) + "명)");
}

void RecipientList::clear_results_unless(const std::vector<std::string>& printers) {
    // If nothing has been marked yet, or the printers are the same ones, the marks are still valid
    // and are kept.
    if (results_printers_.empty() || printers == results_printers_) return;
    for (const RecipientRow& row : rows_) row.result_label->clear();
    results_printers_.clear();
    results_changed();
}

bool RecipientList::any_result() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const RecipientRow& row) { return row.result_label->attempted(); });
}

void RecipientList::mark_before_run(const RunInput& in) {
    // Marks made on a different list of printers no longer mean anything, so all rows are cleared
    // before this run's printers are recorded.
    if (results_printers_ != in.request.printers) {
        for (const RecipientRow& row : rows_) row.result_label->clear();
        results_printers_ = in.request.printers;
    }
    // in.rows[i] must be a valid index into rows_ for each of the request's users, as
    // collect_rows() provides.
    for (std::size_t i = 0; i < in.request.users.size(); ++i) {
        ResultLabel* label = rows_[in.rows[i]].result_label;
        std::vector<PrinterMark> marks = label->marks();
        // A row that has marks for a different number of printers starts again with one empty mark
        // per printer.
        if (marks.size() != in.request.printers.size()) marks.assign(in.request.printers.size(), {});
        for (std::size_t p = 0; p < in.request.printers.size(); ++p) {
            marks[p].ip = in.request.printers[p];
            // Each printer that will send this entry gets a fresh mark with an empty outcome. A
            // printer that skips it keeps its old outcome under the current IP.
            if (!in.request.skips(p, i)) marks[p] = {in.request.printers[p], {}, false};
        }
        label->set_marks(std::move(marks));
    }
    results_changed();
}

void RecipientList::mark_entry(const RunInput& in, std::size_t printer, std::size_t entry,
                               const automation::EntryOutcome& outcome) {
    // Entries outside in.rows are ignored. set_mark() itself ignores a printer index that has no
    // mark.
    if (entry < in.rows.size()) rows_[in.rows[entry]].result_label->set_mark(printer, outcome);
}

void RecipientList::mark_after_run(const RunInput& in, const automation::RunReport& report) {
    for (std::size_t p = 0; p < report.printers.size(); ++p) {
        const automation::PrinterOutcome& printer = report.printers[p];
        for (std::size_t i = 0; i < printer.entries.size() && i < in.rows.size(); ++i) {
            // Only entries the run never tried are marked here, together with whether their
            // printer's run was stopped. Tried entries were already marked through mark_entry().
            if (printer.entries[i].result == automation::EntryResult::not_attempted)
                rows_[in.rows[i]].result_label->set_mark(p, printer.entries[i], printer.stopped());
        }
    }
    results_changed();
}

std::vector<user_list::ReceiptLine> RecipientList::receipt_lines() const {
    std::vector<user_list::ReceiptLine> lines;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // The receipt uses the cells' text untrimmed and numbers rows from one. A row with no
        // marks adds no lines.
        const common::UserEntry person{rows_[r].name_var->text().toStdString(),
                                       rows_[r].email_var->text().toStdString()};
        for (const PrinterMark& mark : rows_[r].result_label->marks())
            lines.push_back(user_list::receipt_line(r + 1, person, mark.ip, mark.outcome, mark.stopped));
    }
    return lines;
}

void RecipientList::show_entry(const RunInput& in, std::size_t entry) const {
    if (entry < in.rows.size()) canvas_->ensureWidgetVisible(rows_[in.rows[entry]].row_frame);
}

std::vector<QWidget*> RecipientList::tab_stops() const {
    std::vector<QWidget*> stops;
    // Each row contributes three stops in this order. Header cells and result labels are never
    // stops.
    for (const RecipientRow& row : rows_)
        stops.insert(stops.end(), {row.sel_var, row.name_var, row.email_var});
    return stops;
}

void RecipientList::rows_changed() {
    if (on_rows_changed) on_rows_changed();
    // A change of rows also counts as a change of results, so listeners of either signal see it.
    results_changed();
}

void RecipientList::results_changed() {
    if (on_results_changed) on_results_changed();
}

}  // namespace ui
