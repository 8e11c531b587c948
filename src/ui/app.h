#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "ui/recipient_row.h"

class QCheckBox;
class QComboBox;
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
        std::function<void(const std::string& ip, const std::string& admin_id, const std::string& admin_pw,
                           const common::UserList& users, bool headful, common::UILogger& log)>;
    using Box = std::function<void(const std::string& title, const std::string& text)>;

    Discover discover_printers;  // empty: the PC's printer ports
    Register run_register;       // empty: the registration run
    Box show_error;              // empty: a modal error box on the window
    Box show_info;               // empty: a modal information box on the window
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

    // A Qt drop-down holds its own value: ip_var is the drop-down itself; see chosen_ip().
    QComboBox* ip_cb = nullptr;
    QComboBox* ip_var = nullptr;
    TextEntry* admin_id_var = nullptr;
    TextEntry* admin_pw_var = nullptr;
    QCheckBox* headful_var = nullptr;
    std::vector<RecipientRow> rows;
    QScrollArea* canvas = nullptr;
    QWidget* inner = nullptr;
    ConsolePane* log_text = nullptr;
    common::UILogger logger;

    // The chosen printer address, also one kept from an earlier list.
    QString chosen_ip() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class RunGuard;

    QWidget* build_top_bar();
    QWidget* build_middle_bar();
    QWidget* build_list_area();
    QWidget* build_console();
    QWidget* build_bottom_bar();
    void update_tab_order();
    void commit_text_input();
    RunOutcome run(const RunInput& in);
    void show_error(const std::string& title, const std::string& text);
    void show_info(const std::string& title, const std::string& text);

    AppSeams seams_;
    QVBoxLayout* rows_layout_ = nullptr;
    QPushButton* refresh_button_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* run_button_ = nullptr;
    std::vector<QWidget*> input_bars_;  // what a run disables
    bool running_ = false;
};

}  // namespace ui
