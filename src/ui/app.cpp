/*
 * Builds the main window from its parts and wires them together: the top bar (printers and
 * administrator fields), the middle bar holding the run-control and list buttons, the recipient
 * list, the console and the run control. The window's logger writes every line into the console
 * pane, moving lines from other threads onto the window thread. RunControl takes references to the
 * printers, the list and both administrator fields, so it is created after them and before the
 * middle bar that shows its buttons. The administrator's choices are restored at the end of
 * construction, and kept again on close or whenever RunControl calls keep_choices.
 */
#include "ui/app.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <utility>

#include "common/text.h"
#include "ui/app_icon.h"
#include "ui/cells.h"
#include "ui/console_pane.h"
#include "ui/event_pump.h"
#include "ui/printer_picker.h"
#include "ui/recipient_list.h"
#include "ui/run_control.h"
#include "ui/star_password_style.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"

namespace ui {

namespace {

// A label that screen readers announce with its input.
QLabel* label_for(QWidget* input, const char* text) {
    // The label is parented to the input's parent, so the input must already be placed in its bar.
    auto* label = new QLabel(QString::fromUtf8(text), input->parentWidget());
    label->setBuddy(input);
    return label;
}

TextEntry* admin_entry(const char* name, const char* spoken, QWidget* parent) {
    auto* entry = new TextEntry(12, parent);
    entry->setObjectName(name);
    entry->setAccessibleName(QString::fromUtf8(spoken));
    return entry;
}

}  // namespace

App::App(AppSeams seams, std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)), seams_(std::move(seams)), logger_([this](const std::string& line) {
          // The engine logs on its own threads: the pane is the window thread's alone.
          if (QThread::currentThread() != thread()) {
              // The pane pointer and the line are captured by value; the pane's own thread appends
              // the line later.
              QMetaObject::invokeMethod(
                  log_text_, [pane = log_text_, line] { pane->append_line(line); }, Qt::QueuedConnection);
              return;
          }
          log_text_->append_line(line);
          // Shown at once even while this thread is busy (a slow printer discovery); input waits.
          if (!control_ || !control_->running()) process_non_input_events();
      }) {
    // Boxes holds a reference to seams_, so it sees these filled-in file choosers too.
    seams_ = with_file_dialogs(std::move(seams_), this, folders_);
    setWindowTitle(QStringLiteral("Ricoh 이메일 스캔 주소록 등록기 (다중)"));
    setWindowIcon(app_icon());
    resize(960, 700);

    auto* central = new QWidget(this);
    QVBoxLayout* column = padded_column(central, 0, 0, 0, 0);
    QWidget* top_bar = build_top_bar();
    list_ = new RecipientList(seams_, boxes_, logger_);
    QWidget* console = build_console();
    control_ = new RunControl({.seams = seams_,
                               .boxes = boxes_,
                               .log = logger_,
                               .printers = *printers_,
                               .list = *list_,
                               .admin_id = *admin_id_var_,
                               .admin_pw = *admin_pw_var_,
                               .commit_text_input = [this] { commit_text_input(); },
                               .keep_choices = [this] { keep_choices(); }});
    QWidget* middle_bar = build_middle_bar();
    // The top bar, the middle bar and the list are all disabled while a run is going.
    control_->disable_during_run({top_bar, middle_bar, list_});
    column->addWidget(top_bar);
    column->addWidget(middle_bar);
    column->addWidget(list_);
    column->addWidget(console, 1);
    column->addWidget(control_);
    setCentralWidget(central);

    // Changing the chosen printers drops the list's results unless they belong to the printers now
    // chosen for the run.
    printers_->on_choice_changed = [this] { list_->clear_results_unless(printers_->printers_for_run()); };
    list_->on_rows_changed = [this] { update_tab_order(); };
    list_->on_results_changed = [this] { control_->update_save_results(); };
    // The first row is added only after control_ is set, so the tab order built from
    // on_rows_changed covers every part.
    list_->add_row();
    // Printers are discovered before the kept choices are restored, so the kept printers can be
    // matched against the discovered ones.
    refresh_ips();
    restore_choices();
}

App::~App() = default;

QWidget* App::build_top_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 10, 10, 10);
    printers_ = new PrinterPicker(seams_, boxes_, logger_, bar);
    admin_id_var_ = admin_entry(widget_names::admin_id_var, "관리자 ID", bar);
    admin_id_var_->setText(QStringLiteral("admin"));
    admin_pw_var_ = admin_entry(widget_names::admin_pw_var, "관리자 PW", bar);
    admin_pw_var_->setEchoMode(QLineEdit::Password);
    // setStyle does not take ownership of the style; parenting it to the field deletes it together
    // with the field.
    auto* stars = new StarPasswordStyle;
    stars->setParent(admin_pw_var_);
    admin_pw_var_->setStyle(stars);
    cells->addWidget(printers_);
    // The 6-pixel paddings of neighbouring fields add up, leaving 6 before the ID label's field,
    // 12 between the two fields and 6 after the password field.
    add_cells(*cells, {{label_for(admin_id_var_, "관리자 ID")},
                       {admin_id_var_, 6, 6},
                       {label_for(admin_pw_var_, "관리자 PW")},
                       {admin_pw_var_, 6, 6}});
    cells->addStretch(1);
    return bar;
}

QWidget* App::build_middle_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 0, 10, 0);
    cells->addWidget(new QLabel(QStringLiteral("등록 사용자 (번호는 GUI 표시용)"), bar));
    cells->addStretch(1);
    // The run control's result buttons come first, then the list's own buttons, left to right.
    std::vector<QPushButton*> buttons = control_->result_buttons();
    for (QPushButton* button : list_->buttons()) buttons.push_back(button);
    // The parts' own buttons, placed here: the bar is disabled for a run as a whole.
    for (QPushButton* button : buttons) add_cells(*cells, {{button, 4, 4}});
    return bar;
}

QWidget* App::build_console() {
    auto* outer = new QWidget;
    QVBoxLayout* around = padded_column(outer, 10, 10, 10, 10);
    auto* group = new QGroupBox(QStringLiteral("콘솔(진행/에러/디버그 로그)"), outer);
    QVBoxLayout* inside = padded_column(group, 10, 10, 10, 10);
    log_text_ = new ConsolePane(12, group);
    log_text_->setObjectName(widget_names::log_text);
    log_text_->setAccessibleName(QStringLiteral("콘솔"));
    inside->addWidget(log_text_);
    around->addWidget(group);
    return outer;
}

void App::refresh_ips() { printers_->refresh_ips(); }
void App::add_row() { list_->add_row(); }
void App::remove_selected_rows() { list_->remove_selected_rows(); }
void App::renumber_rows() { list_->renumber_rows(); }
common::UserList App::collect_users() const { return list_->collect_users(); }
void App::on_run() {
    guarded(logger_, boxes_, [this] { control_->on_run(); });
}
void App::request_stop() { control_->request_stop(); }
QStringList App::chosen_printers() const { return printers_->chosen_printers(); }
QComboBox* App::ip_var() const { return printers_->ip_var(); }
QCheckBox* App::headful_var() const { return control_->headful_var(); }
const std::vector<RecipientRow>& App::rows() const { return list_->rows(); }
QScrollArea* App::canvas() const { return list_->canvas(); }

// Follows the on-screen order from top to bottom: printers, administrator fields, the middle bar's
// buttons, the rows, the console, then the run control.
void App::update_tab_order() {
    if (control_ == nullptr) return;  // still being built
    std::vector<QWidget*> order = printers_->tab_stops();
    order.insert(order.end(), {admin_id_var_, admin_pw_var_});
    for (QPushButton* button : control_->result_buttons()) order.push_back(button);
    for (QPushButton* button : list_->buttons()) order.push_back(button);
    for (QWidget* stop : list_->tab_stops()) order.push_back(stop);
    order.push_back(log_text_);
    for (QWidget* stop : control_->tab_stops()) order.push_back(stop);
    // Each stop is chained to the one before it, so n stops need n − 1 calls.
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void App::commit_text_input() {
    // A Korean IME keeps the syllable being composed outside the field's text. Some input methods
    // hand it over on commit (IBus), others on reset (Windows IMM); a field that still holds one
    // afterwards commits it itself.
    QInputMethod* input_method = QGuiApplication::inputMethod();
    input_method->commit();
    input_method->reset();
    admin_id_var_->commit_preedit();
    list_->commit_text_input();
}

void App::restore_choices() {
    // The logger is passed in to report problems with the stored settings.
    const WindowChoices kept = settings_.load(logger_);
    // An empty stored ID leaves the "admin" default set in build_top_bar.
    if (!kept.admin_id.isEmpty()) admin_id_var_->setText(kept.admin_id);
    // One that is no longer among the PC's printer ports stays offered as one typed in.
    if (!kept.printers.isEmpty()) printers_->choose(kept.printers);
    if (kept.keep_going) control_->keep_going_var()->setChecked(*kept.keep_going);
    if (kept.headful) control_->headful_var()->setChecked(*kept.headful);
    if (kept.size) resize(*kept.size);
    if (kept.position) move(*kept.position);
    // Maximizing comes after resize and move, so the restored size and position remain the
    // window's normal geometry.
    if (kept.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    folders_ = kept.folders;
}

void App::keep_choices() {
    // Text still being composed is committed first, so the saved ID includes it.
    commit_text_input();
    // Position and size are saved only in the normal state; when maximized, minimized or full
    // screen they are left out.
    const bool placed = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    QStringList printers;
    for (const std::string& printer : printers_->printers_for_run())
        printers << QString::fromStdString(printer);
    // The ID is saved trimmed; the password is never saved.
    settings_.save({.admin_id = QString::fromStdString(common::trim(admin_id_var_->text().toStdString())),
                    .printers = printers,
                    .keep_going = control_->keep_going_var()->isChecked(),
                    .headful = control_->headful_var()->isChecked(),
                    .position = placed ? std::optional(pos()) : std::nullopt,
                    .size = placed ? std::optional(size()) : std::nullopt,
                    .maximized = windowState().testFlag(Qt::WindowMaximized),
                    .folders = folders_},
                   logger_);
}

void App::closeEvent(QCloseEvent* event) {
    // With no run going, the choices are kept and the window closes at once.
    if (!control_->running()) {
        keep_choices();
        QMainWindow::closeEvent(event);
        return;
    }
    // The run owns the browser and the printer's session: it stops after the current entry,
    // logged out, and the window closes then.
    event->ignore();
    control_->close_when_done();
}

}  // namespace ui
