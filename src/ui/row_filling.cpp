// Rows filled from many people at once: text pasted from a spreadsheet, or a CSV file.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "platform/text_decoding.h"
#include "ui/app.h"
#include "ui/people_text.h"
#include "ui/text_entry.h"

namespace ui {

namespace {

// A staff list is a few kilobytes; anything this large is not one.
constexpr qint64 csv_size_limit = 10 * 1024 * 1024;

// The people of the file at `path`, or why there are none.
struct CsvRead {
    common::UserList people;
    std::string problem;
};

CsvRead read_csv(const QString& path) {
    if (!QFileInfo::exists(path)) return {{}, "파일이 없습니다"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, "파일을 열 수 없습니다 (" + file.errorString().toStdString() + ")"};
    if (file.size() > csv_size_limit) return {{}, "파일이 너무 큽니다 (10MB 초과)"};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, "파일을 읽을 수 없습니다 (" + file.errorString().toStdString() + ")"};
    const std::optional<std::string> text = platform::decode_korean_text(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!text) return {{}, "문자 인코딩을 알 수 없습니다 (UTF-8 또는 CP949가 아닙니다)"};
    common::UserList people = parse_people(*text);
    if (people.empty()) return {{}, "이름/이메일이 있는 줄이 없습니다"};
    return {std::move(people), {}};
}

}  // namespace

void App::fill_rows_from(std::size_t first, const common::UserList& people) {
    std::size_t next = first;
    for (const common::UserEntry& person : people) {
        while (next < rows.size() && !row_is_empty(rows[next])) ++next;
        if (next == rows.size()) append_row();
        rows[next].name_var->setText(QString::fromStdString(person.name));
        rows[next].email_var->setText(QString::fromStdString(person.email));
        ++next;
    }
    renumber_rows();
    update_tab_order();
}

void App::paste_people(const QWidget* row_frame, const QString& text) {
    commit_text_input();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [row_frame](const RecipientRow& r) { return r.row_frame == row_frame; });
    if (row == rows.end()) return;
    const common::UserList people = parse_people(text.toStdString());
    fill_rows_from(static_cast<std::size_t>(row - rows.begin()), people);
    logger.log("붙여넣기: " + std::to_string(people.size()) + "명");
}

void App::import_csv() {
    try {
        const std::string path = seams_.choose_csv_file ? seams_.choose_csv_file()
                                                        : QFileDialog::getOpenFileName(
                                                              this, QStringLiteral("CSV 불러오기"), QString(),
                                                              QStringLiteral("CSV (*.csv *.txt)"))
                                                              .toStdString();
        if (path.empty()) return;
        const QString file = QString::fromStdString(path);
        CsvRead read;
        try {
            read = read_csv(file);
        } catch (const std::exception& e) {
            read.problem = e.what();
        }
        if (!read.problem.empty()) {
            show_error("오류", "CSV 파일을 읽지 못했습니다: " + read.problem);
            return;
        }
        commit_text_input();
        std::size_t after_last = rows.size();
        while (after_last > 0 && row_is_empty(rows[after_last - 1])) --after_last;
        fill_rows_from(after_last, read.people);
        logger.log("CSV 불러오기: " + QFileInfo(file).fileName().toStdString() + " (" +
                   std::to_string(read.people.size()) + "명)");
    } catch (...) {
        // A slot must never throw.
    }
}

}  // namespace ui
