#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/run_engine.h"
#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "ui/list_columns.h"
#include "ui/recipient_row.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ui {

class ConsolePane;
class TextEntry;
struct RunInput;
struct RunOutcome;

// The printer offered when the PC has no network printer port: a common factory address on an
// office LAN.
inline constexpr char fallback_printer_ip[] = "192.168.0.100";

// What the window calls outside itself. Tests replace these before the window is built.
struct AppSeams {
    using Discover = std::function<std::vector<std::string>()>;
    using Register =
        std::function<automation::RunReport(const automation::RunRequest& request, common::UILogger& log)>;
    using Box = std::function<void(const std::string& title, const std::string& text)>;
    // Asks, offering `buttons` in order with `default_button` preselected, and gives the button
    // pressed; Escape or closing the box presses the last.
    using Ask = std::function<std::string(const std::string& title, const std::string& text,
                                          const std::vector<std::string>& buttons,
                                          const std::string& default_button)>;
    // The file the user picked to open (a UTF-8 path), or "" when the choice was cancelled.
    using ChooseFile = std::function<std::string()>;
    // The file the user picked to save into, offered `default_name` first; "" when cancelled.
    using ChooseSaveFile = std::function<std::string(const std::string& default_name)>;
    // The printers ticked among `offered` (those of `ticked` first ticked), in the order shown;
    // nothing when the choice was cancelled.
    using ChoosePrinters = std::function<std::optional<std::vector<std::string>>(
        const std::vector<std::string>& offered, const std::vector<std::string>& ticked)>;

    Discover discover_printers;             // empty: the PC's printer ports
    Register run_registration;              // empty: the registration run
    Box show_error;                         // empty: a modal error box on the window
    Box show_warning;                       // empty: a modal warning box on the window
    Box show_info;                          // empty: a modal information box on the window
    Ask ask;                                // empty: a modal question box on the window
    ChooseFile choose_csv_file;             // empty: the system's file dialog
    ChooseSaveFile choose_receipt_file;     // empty: the system's file dialog
    ChooseSaveFile choose_diagnostic_file;  // empty: the system's file dialog
    ChoosePrinters choose_printers;         // empty: the "프린터 선택" dialog
};

// The program's window: printer, administrator, the recipient list, the console and Run.
class App : public QMainWindow {
public:
    explicit App(AppSeams seams = {});
    ~App() override;

    void refresh_ips();
    void add_row();
    void remove_selected_rows();
    void renumber_rows();
    common::UserList collect_users() const;
    void on_run();
    // During a run: stop before the next entry.
    void request_stop();
    // Appends the people of a CSV file the user picks after the last non-empty row.
    void import_csv();
    // "프린터 선택…": one printer or several, also one this PC has no port for.
    void choose_printers();
    // "결과 저장": the last results as a CSV receipt, one line per row and printer.
    void save_results();
    // "연결 확인": on each chosen printer, logs in, opens the address book and logs out; sends nothing.
    void on_check();
    // "진단 정보 저장…": the last run's or check's diagnostics, one file per failed printer.
    void save_diagnostics();

    // A Qt drop-down holds its own value: ip_var is the drop-down itself; see chosen_printers().
    QComboBox* ip_cb = nullptr;
    QComboBox* ip_var = nullptr;
    TextEntry* admin_id_var = nullptr;
    TextEntry* admin_pw_var = nullptr;
    QCheckBox* headful_var = nullptr;
    // "실패해도 계속": past a failed entry to the next one; off at start, never saved.
    QCheckBox* keep_going_var = nullptr;
    std::vector<RecipientRow> rows;
    QScrollArea* canvas = nullptr;
    QWidget* inner = nullptr;
    ConsolePane* log_text = nullptr;
    common::UILogger logger;
    // k of n: the entries of this run (or the last) registered so far, over all its printers.
    QProgressBar* progress_bar = nullptr;

    // The chosen printers in order: the drop-down's choice (also one kept from an earlier list),
    // or the several of the "프린터 선택" dialog.
    QStringList chosen_printers() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class RunGuard;
    // The collected entries with the index in `rows` of each.
    struct Collected {
        common::UserList users;
        std::vector<std::size_t> rows;
    };

    QWidget* build_top_bar();
    QWidget* build_middle_bar();
    QWidget* build_list_area();
    QWidget* build_console();
    QWidget* build_bottom_bar();
    void append_row();
    void update_tab_order();
    void commit_text_input();
    Collected collect_rows() const;
    bool choose_rows_to_send(RunInput& in);
    bool accept_duplicate_emails(const RunInput& in);
    bool accept_entry_warnings(const RunInput& in);
    RunOutcome run(const RunInput& in);
    void keep_diagnostics(const automation::RunReport& report);
    void mark_rows_before(const RunInput& in);
    void mark_rows_after(const RunInput& in, const automation::RunReport& report);
    // Fills the empty rows from `first` on with `people`, appending rows as needed.
    void fill_rows_from(std::size_t first, const common::UserList& people);
    void paste_people(const QWidget* row_frame, const QString& text);
    void set_chosen_printers(const QStringList& printers);
    void show_chosen_printers(const QStringList& chosen);
    void clear_results_of_other_printers();
    void update_save_results();
    void show_error(const std::string& title, const std::string& text);
    void show_warning(const std::string& title, const std::string& text);
    void show_info(const std::string& title, const std::string& text);
    std::string ask(const std::string& title, const std::string& text,
                    const std::vector<std::string>& buttons, const std::string& default_button);

    AppSeams seams_;
    ListColumns columns_{};
    QVBoxLayout* rows_layout_ = nullptr;
    QPushButton* refresh_button_ = nullptr;
    QPushButton* choose_printers_button_ = nullptr;
    QPushButton* save_results_button_ = nullptr;
    QPushButton* csv_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPushButton* run_button_ = nullptr;
    QPushButton* check_button_ = nullptr;
    QPushButton* diagnostics_button_ = nullptr;
    std::vector<QWidget*> run_disables_;  // everything a run disables
    bool running_ = false;
    bool stop_requested_ = false;
    bool close_after_run_ = false;
    QStringList several_printers_;                     // the dialog's choice of more than one, in order
    std::vector<std::string> results_printers_;        // the printers the rows' results were made on
    std::vector<std::filesystem::path> loaded_lists_;  // the files "CSV 불러오기" read, never written
    std::vector<automation::Diagnostic> diagnostics_;  // of the last run or check, one per failed printer
};

}  // namespace ui
