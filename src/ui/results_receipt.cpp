// "결과 저장": the rows' last results as a CSV receipt, one line per row and printer.
#include <QFileDialog>
#include <chrono>
#include <string>
#include <vector>

#include "common/local_time.h"
#include "common/text.h"
#include "platform/same_file.h"
#include "ui/app.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"
#include "user_list/receipt.h"

namespace ui {

void App::save_results() {
    // A slot must never throw.
    try {
        std::vector<user_list::ReceiptLine> lines;
        // There is one receipt line per row and per mark, and row numbers start at one.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const common::UserEntry person{rows[r].name_var->text().toStdString(),
                                           rows[r].email_var->text().toStdString()};
            for (const PrinterMark& mark : rows[r].result_label->marks())
                lines.push_back(user_list::receipt_line(r + 1, person, mark.ip, mark.outcome, mark.stopped));
        }
        // If no row has any mark, the method returns without opening a dialog.
        if (lines.empty()) return;

        // The default name has the form 등록결과-YYYYMMDD-HHMM.csv, in local time.
        const std::string default_name =
            "등록결과-" + common::local_time_text(std::chrono::system_clock::now(), "%Y%m%d-%H%M") + ".csv";
        // The seam is used when it is set; otherwise the Qt save dialog is shown. An empty path
        // means the user cancelled.
        const std::string path = seams_.choose_receipt_file
                                     ? seams_.choose_receipt_file(default_name)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("결과 저장"),
                                                                    QString::fromStdString(default_name),
                                                                    QStringLiteral("CSV (*.csv)"))
                                           .toStdString();
        if (path.empty()) return;
        const std::filesystem::path file = common::utf8_to_path(path);
        // The receipt would replace the staff list it was made from.
        for (const std::filesystem::path& list : loaded_lists_) {
            // same_file compares the files themselves rather than the path text, so a different
            // spelling of a loaded list's path is still refused.
            if (!platform::same_file(file, list)) continue;
            show_error("결과 저장", "불러온 명단 파일에는 결과를 저장할 수 없습니다: " + path +
                                        "\n다른 파일 이름을 고르세요.");
            return;
        }
        // write_receipt returns text describing the problem when it fails, and nothing when it
        // succeeds.
        if (const std::optional<std::string> problem = user_list::write_receipt(file, lines)) {
            show_error("오류", "결과를 저장하지 못했습니다: " + *problem);
            return;
        }
        logger.log("결과 저장: " + common::path_to_utf8(file.filename()) + " (" +
                   std::to_string(lines.size()) + "줄)");
    } catch (...) {
    }
}

}  // namespace ui
