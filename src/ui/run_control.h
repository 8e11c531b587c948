#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "automation/asked_run.h"
#include "automation/diagnostic.h"
#include "automation/engine.h"
#include "common/ui_logger.h"
#include "ui/app_seams.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace ui {

class Boxes;
class PrinterPicker;
class RecipientList;
class TextEntry;
struct RunInput;
struct RunOutcome;

// The run's control: the bottom bar ("브라우저 표시(Headful)", "실패해도 계속", the progress,
// "중지", "연결 확인", "실행(등록 시작)") and the two buttons on what a run leaves ("결과 저장",
// "진단 정보 저장…"). It checks what the window holds, asks its questions, goes into the run by
// automation's door with the engine on a thread of its own while the window goes on taking its
// events (painting, the accessibility bus, the stop), follows the run on the rows and the progress
// on the window's thread, and ends with the run's box.
class RunControl : public QWidget {
public:
    // What it reads and shows a run on, all owned by the window.
    struct Window {
        const AppSeams& seams;
        const Boxes& boxes;
        common::UILogger& log;
        PrinterPicker& printers;
        RecipientList& list;
        TextEntry& admin_id;
        TextEntry& admin_pw;
        // Moves text still being composed by an input method into the fields.
        std::function<void()> commit_text_input;
        // Keeps the administrator's choices, as a run or a check starts.
        std::function<void()> keep_choices;
    };

    RunControl(Window window, QWidget* parent = nullptr);

    // What a run disables besides this widget's own controls: the rest of the window but its
    // console.
    void disable_during_run(std::vector<QWidget*> widgets) { disabled_during_run_ = std::move(widgets); }

    QCheckBox* headful_var() const { return headful_var_; }
    QCheckBox* keep_going_var() const { return keep_going_var_; }
    // Its buttons on what a run leaves, for the bar above the list.
    std::vector<QPushButton*> result_buttons() const { return {save_results_button_, diagnostics_button_}; }

    // "실행(등록 시작)": checks, asks, runs, marks the rows, shows the run's box.
    void on_run();
    // "연결 확인": on each chosen printer, logs in, opens the address book and logs out.
    void on_check();
    // "중지": during a run, stop before the next entry.
    void request_stop();
    // "결과 저장": the rows' last results as a CSV receipt, one line per row and printer.
    void save_results();
    // "진단 정보 저장…": the last run's or check's diagnostics, one file per failed printer.
    void save_diagnostics();

    bool running() const { return running_; }
    // The window was asked to close during a run: it stops after the current entry, logged out,
    // and closes then.
    void close_when_done();
    // Whether there is a result on a row to save.
    void update_save_results();

    // Its controls in the window's tab order: the headful and keep-going boxes, then the buttons.
    std::vector<QWidget*> tab_stops() const;

private:
    // "실행(등록 시작)" once asked: the rows marked before the run, followed during it and marked
    // after it, then what its box says.
    RunOutcome register_rows(const RunInput& in);
    // A run or a check through automation's door (run_as_asked), with what the window adds to it:
    // the engine's events and certificate questions carried to this thread, the stop, no input
    // but the stop meanwhile, the choices kept.
    automation::AskedRun hand_to_automation(automation::RunRequest& request);
    // The engine, or the seam in its place, on a thread of its own while this one serves the
    // window's events; a failure of it passes on here.
    automation::RunReport engine_off_window_thread(const automation::RunRequest& request,
                                                   common::UILogger& log);
    // The confirmed certificates, and the boxes that ask about others.
    void trust_certificates(automation::CertificateTrust& trust);
    void keep_diagnostics(const automation::RunReport& report);
    void show(const RunOutcome& outcome);
    std::vector<QWidget*> disabled_during_run() const;

    Window w_;
    std::vector<QWidget*> disabled_during_run_;
    QCheckBox* headful_var_ = nullptr;
    QCheckBox* keep_going_var_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QPushButton* check_button_ = nullptr;
    QPushButton* run_button_ = nullptr;
    QPushButton* save_results_button_ = nullptr;
    QPushButton* diagnostics_button_ = nullptr;
    bool running_ = false;
    std::atomic<bool> stop_requested_{false};  // read on the engine's threads
    std::mutex asking_;                        // a certificate question at a time
    bool close_after_run_ = false;
    std::vector<automation::Diagnostic> diagnostics_;  // of the last run or check, one per failed printer
};

}  // namespace ui
