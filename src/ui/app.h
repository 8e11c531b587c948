#pragma once

#include <QMainWindow>
#include <QSettings>
#include <QStringList>
#include <memory>
#include <vector>

#include "common/ui_logger.h"
#include "common/user_entry.h"
#include "ui/app_seams.h"
#include "ui/boxes.h"
#include "ui/file_dialogs.h"
#include "ui/recipient_row.h"
#include "ui/window_settings.h"

class QCheckBox;
class QComboBox;
class QScrollArea;

namespace ui {

class ConsolePane;
class PrinterPicker;
class RecipientList;
class RunControl;
class TextEntry;

// The program's window, composed of its parts: the printers (PrinterPicker) and the
// administrator's ID and password at the top, the recipient list (RecipientList) with the bar
// above it, the console, and the run's control (RunControl) at the bottom. Each part owns its
// controls; the window lays them out, keeps the tab order and the run log, and names the
// controls as the program always has. It keeps the administrator's choices in `settings` (none:
// nowhere), brings them back when built, and keeps them again when a run or a check starts and
// when it closes.
class App : public QMainWindow {
public:
    explicit App(AppSeams seams = {}, std::unique_ptr<QSettings> settings = nullptr);
    ~App() override;

    // The printer list from the PC's printer ports (or the fallback address).
    void refresh_ips();
    void add_row();
    void remove_selected_rows();
    void renumber_rows();
    common::UserList collect_users() const;
    // "실행(등록 시작)".
    void on_run();
    // During a run: stop before the next entry.
    void request_stop();
    // The chosen printers in order, as the drop-down or the "프린터 선택" dialog has them.
    QStringList chosen_printers() const;

    QComboBox* ip_var() const;  // a Qt drop-down holds its own value
    TextEntry* admin_id_var() const { return admin_id_var_; }
    TextEntry* admin_pw_var() const { return admin_pw_var_; }
    QCheckBox* headful_var() const;
    const std::vector<RecipientRow>& rows() const;
    QScrollArea* canvas() const;
    ConsolePane* log_text() const { return log_text_; }
    common::UILogger& logger() { return logger_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* build_top_bar();
    QWidget* build_middle_bar();
    QWidget* build_console();
    void update_tab_order();
    void commit_text_input();
    void restore_choices();
    void keep_choices();

    WindowSettings settings_;
    FileFolders folders_;  // kept by the seams' file choosers
    AppSeams seams_;
    Boxes boxes_{this, seams_};
    ConsolePane* log_text_ = nullptr;
    RunControl* control_ = nullptr;
    common::UILogger logger_;
    PrinterPicker* printers_ = nullptr;
    RecipientList* list_ = nullptr;
    TextEntry* admin_id_var_ = nullptr;
    TextEntry* admin_pw_var_ = nullptr;
};

}  // namespace ui
