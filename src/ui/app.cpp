#include "ui/app.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/outside_text.h"
#include "common/text.h"
#include "platform/printer_discovery.h"
#include "ui/app_icon.h"
#include "ui/cells.h"
#include "ui/console_pane.h"
#include "ui/event_pump.h"
#include "ui/result_label.h"
#include "ui/star_password_style.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"
#include "user_list/printer_address.h"

namespace ui {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

AppSeams with_defaults(AppSeams seams) {
    if (!seams.discover_printers) seams.discover_printers = platform::get_installed_printer_ips;
    if (!seams.run_registration) seams.run_registration = automation::run_registration;
    return seams;
}

std::string trimmed_text(const QLineEdit& entry) { return common::trim(entry.text().toStdString()); }

// A label that screen readers announce with its input.
QLabel* label_for(QWidget* input, const char* text) {
    auto* label = new QLabel(qs(text), input->parentWidget());
    label->setBuddy(input);
    return label;
}

QPushButton* named_button(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(qs(text), parent);
    button->setObjectName(name);
    return button;
}

QLabel* header_label(QWidget* header, const char* text, int width, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* label = new QLabel(qs(text), header);
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

}  // namespace

App::App(AppSeams seams)
    : logger([this](const std::string& line) {
          log_text->append_line(line);
          if (running_) {
              process_all_events();
          } else {
              process_non_input_events();
          }
      }),
      seams_(with_defaults(std::move(seams))) {
    setWindowTitle(qs("Ricoh 이메일 스캔 주소록 등록기 (다중)"));
    setWindowIcon(app_icon());
    resize(960, 700);

    auto* central = new QWidget(this);
    QVBoxLayout* column = padded_column(central, 0, 0, 0, 0);
    column->addWidget(build_top_bar());
    column->addWidget(build_middle_bar());
    column->addWidget(build_list_area());
    add_row();
    column->addWidget(build_console(), 1);
    column->addWidget(build_bottom_bar());
    setCentralWidget(central);
    update_tab_order();

    refresh_ips();
}

App::~App() = default;

QWidget* App::build_top_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 10, 10, 10);

    ip_cb = new QComboBox(bar);
    ip_cb->setObjectName(widget_names::ip_cb);
    ip_var = ip_cb;
    ip_cb->setEditable(false);
    ip_cb->setMinimumContentsLength(28);
    ip_cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ip_cb->setAccessibleName(qs("프린터 IP"));
    connect(ip_cb, &QComboBox::activated, this, [this] {
        several_printers_.clear();  // a printer of the list picked: one printer again
        clear_results_of_other_printers();
    });

    refresh_button_ = named_button("IP 새로고침", widget_names::refresh_button, bar);
    connect(refresh_button_, &QPushButton::clicked, this, [this] { refresh_ips(); });
    choose_printers_button_ = named_button("프린터 선택…", widget_names::choose_printers_button, bar);
    connect(choose_printers_button_, &QPushButton::clicked, this, [this] { choose_printers(); });

    admin_id_var = new TextEntry(12, bar);
    admin_id_var->setObjectName(widget_names::admin_id_var);
    admin_id_var->setText(QStringLiteral("admin"));
    admin_id_var->setAccessibleName(qs("관리자 ID"));

    admin_pw_var = new TextEntry(12, bar);
    admin_pw_var->setObjectName(widget_names::admin_pw_var);
    admin_pw_var->setEchoMode(QLineEdit::Password);
    auto* stars = new StarPasswordStyle;
    stars->setParent(admin_pw_var);
    admin_pw_var->setStyle(stars);
    admin_pw_var->setAccessibleName(qs("관리자 PW"));

    // The label gives way first when the bar is narrower than its row: it wraps.
    QLabel* ip_label = label_for(ip_cb, "프린터 IP (설치된 포트에서 자동 수집)");
    ip_label->setWordWrap(true);
    add_cells(*cells, {{ip_label},
                       {ip_cb, 8, 8},
                       {refresh_button_, 6, 0},
                       {choose_printers_button_, 6, 6},
                       {label_for(admin_id_var, "관리자 ID")},
                       {admin_id_var, 6, 6},
                       {label_for(admin_pw_var, "관리자 PW")},
                       {admin_pw_var, 6, 6}});
    cells->addStretch(1);
    run_disables_.push_back(bar);
    return bar;
}

QWidget* App::build_middle_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 0, 10, 0);
    cells->addWidget(new QLabel(qs("등록 사용자 (번호는 GUI 표시용)"), bar));
    cells->addStretch(1);

    save_results_button_ = named_button("결과 저장", widget_names::save_results_button, bar);
    save_results_button_->setEnabled(false);  // until a run has given a row a result
    connect(save_results_button_, &QPushButton::clicked, this, [this] { save_results(); });
    diagnostics_button_ = named_button("진단 정보 저장…", widget_names::diagnostics_button, bar);
    diagnostics_button_->setEnabled(false);  // until a run or a check has failed on a printer
    connect(diagnostics_button_, &QPushButton::clicked, this, [this] { save_diagnostics(); });
    csv_button_ = named_button("CSV 불러오기", widget_names::csv_button, bar);
    connect(csv_button_, &QPushButton::clicked, this, [this] { import_csv(); });
    add_button_ = named_button("+ 추가", widget_names::add_button, bar);
    connect(add_button_, &QPushButton::clicked, this, [this] { add_row(); });
    remove_button_ = named_button("선택행 삭제", widget_names::remove_button, bar);
    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_selected_rows(); });
    add_cells(*cells, {{save_results_button_, 4, 4},
                       {diagnostics_button_, 4, 4},
                       {csv_button_, 4, 4},
                       {add_button_, 4, 4},
                       {remove_button_, 4, 4}});
    run_disables_.push_back(bar);
    return bar;
}

QWidget* App::build_list_area() {
    auto* area = new QWidget;
    QVBoxLayout* box = padded_column(area, 10, 6, 10, 0);

    canvas = new QScrollArea(area);
    canvas->setObjectName(widget_names::canvas);
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setFixedHeight(230);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes straight to the rows; the area scrolls to the row that takes the focus.
    canvas->setFocusPolicy(Qt::NoFocus);
    // The list takes the area's width; its height is that of its rows.
    canvas->setWidgetResizable(true);

    inner = new QWidget;
    inner->setObjectName(widget_names::inner);
    rows_layout_ = padded_column(inner, 0, 0, 0, 0);

    columns_ = list_columns();
    auto* header = new QWidget(inner);
    QHBoxLayout* cells = padded_row(header, 0, 0, 0, 6);
    add_cells(*cells, {{header_label(header, "선택", columns_.select), 4, 4},
                       {header_label(header, "#", columns_.number, Qt::AlignRight), 0, 6},
                       {header_label(header, "이름", columns_.name), 4, 4},
                       {header_label(header, "이메일", columns_.email), 4, 4},
                       {header_label(header, "결과", columns_.result), 4, 4}});
    cells->addStretch(1);
    rows_layout_->addWidget(header);
    rows_layout_->addStretch(1);
    canvas->setWidget(inner);

    box->addWidget(canvas);
    run_disables_.push_back(area);
    return area;
}

QWidget* App::build_console() {
    auto* outer = new QWidget;
    QVBoxLayout* around = padded_column(outer, 10, 10, 10, 10);

    auto* group = new QGroupBox(qs("콘솔(진행/에러/디버그 로그)"), outer);
    QVBoxLayout* inside = padded_column(group, 10, 10, 10, 10);
    log_text = new ConsolePane(12, group);
    log_text->setObjectName(widget_names::log_text);
    log_text->setAccessibleName(qs("콘솔"));
    inside->addWidget(log_text);
    around->addWidget(group);
    return outer;
}

QWidget* App::build_bottom_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 10, 10, 10);
    headful_var = new QCheckBox(qs("브라우저 표시(Headful)"), bar);
    headful_var->setObjectName(widget_names::headful_var);
    headful_var->setChecked(true);
    headful_var->setAccessibleName(headful_var->text());
    keep_going_var = new QCheckBox(qs("실패해도 계속"), bar);
    keep_going_var->setObjectName(widget_names::keep_going_var);
    keep_going_var->setAccessibleName(keep_going_var->text());

    progress_bar = new QProgressBar(bar);
    progress_bar->setObjectName(widget_names::progress_bar);
    progress_bar->setAccessibleName(qs("진행"));
    progress_bar->setRange(0, 1);
    progress_bar->setValue(0);
    progress_bar->setFormat(QString());  // no count before the first run

    stop_button_ = named_button("중지", widget_names::stop_button, bar);
    stop_button_->setEnabled(false);
    connect(stop_button_, &QPushButton::clicked, this, [this] { request_stop(); });
    check_button_ = named_button("연결 확인", widget_names::check_button, bar);
    connect(check_button_, &QPushButton::clicked, this, [this] { on_check(); });
    run_button_ = named_button("실행(등록 시작)", widget_names::run_button, bar);
    connect(run_button_, &QPushButton::clicked, this, [this] { on_run(); });

    cells->addWidget(headful_var);
    cells->addSpacing(12);
    cells->addWidget(keep_going_var);
    cells->addSpacing(12);
    cells->addWidget(progress_bar, 1);
    add_cells(*cells, {{stop_button_, 12, 6}, {check_button_, 0, 6}, {run_button_}});
    run_disables_.insert(run_disables_.end(), {headful_var, keep_going_var, check_button_, run_button_});
    return bar;
}

void App::refresh_ips() {
    // A port's address that would not be taken typed is not offered either.
    const user_list::PortAddresses ports = user_list::sort_port_addresses(seams_.discover_printers());
    for (const auto& skipped : ports.skipped) logger.log(user_list::skipped_port_text(skipped));
    std::vector<std::string> ips = ports.usable;
    if (ips.empty()) ips.emplace_back(fallback_printer_ip);

    const QStringList chosen = chosen_printers();
    QStringList choices;
    for (const std::string& ip : ips) choices << QString::fromStdString(ip);
    ip_cb->clear();
    ip_cb->addItems(choices);
    if (chosen.isEmpty()) {
        ip_cb->setCurrentIndex(0);
    } else {
        // A choice once made stays, even one the new list lacks: it is shown until another is picked.
        show_chosen_printers(chosen);
    }
    logger.log("IP 목록 로드: " + choices.join(QStringLiteral(", ")).toStdString());
    clear_results_of_other_printers();
}

QStringList App::chosen_printers() const {
    if (!several_printers_.isEmpty()) return several_printers_;
    const QString one = ip_cb->currentIndex() >= 0 ? ip_cb->currentText() : ip_cb->placeholderText();
    return one.isEmpty() ? QStringList() : QStringList{one};
}

void App::add_row() {
    append_row();
    renumber_rows();
    update_tab_order();
}

void App::append_row() {
    RecipientRow row = make_recipient_row(inner, static_cast<int>(rows.size()) + 1, columns_);
    // Below the header and the rows so far, above the closing stretch.
    rows_layout_->insertWidget(rows_layout_->count() - 1, row.row_frame);
    row.row_frame->show();  // at once, not when the layout gets round to it
    for (TextEntry* entry : {row.name_var, row.email_var}) {
        entry->on_paste_lines = [this, frame = row.row_frame](const QString& text) {
            paste_people(frame, text);
        };
        // After the row's own handler has cleared its result.
        connect(entry, &QLineEdit::textChanged, this, [this] { update_save_results(); });
    }
    rows.push_back(row);
}

void App::renumber_rows() {
    for (std::size_t i = 0; i < rows.size(); ++i) set_row_number(rows[i], static_cast<int>(i) + 1);
}

void App::remove_selected_rows() {
    const std::size_t total = rows.size();
    std::size_t removed = 0;
    std::vector<RecipientRow> kept;
    for (const RecipientRow& row : rows) {
        if (row.sel_var->isChecked() && total - removed > 1) {
            delete row.row_frame;
            ++removed;
        } else {
            kept.push_back(row);
        }
    }
    rows = std::move(kept);
    renumber_rows();
    update_tab_order();
    update_save_results();
}

common::UserList App::collect_users() const { return collect_rows().users; }

App::Collected App::collect_rows() const {
    Collected collected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string name = trimmed_text(*rows[i].name_var);
        std::string email = trimmed_text(*rows[i].email_var);
        if (name.empty() && email.empty()) continue;
        collected.users.push_back({std::move(name), std::move(email)});
        collected.rows.push_back(i);
    }
    return collected;
}

void App::clear_results_of_other_printers() {
    // A mark says "stored on these printers"; for any other choice it says nothing.
    std::vector<std::string> chosen;
    for (const QString& ip : chosen_printers()) chosen.push_back(common::trim(ip.toStdString()));
    if (results_printers_.empty() || chosen == results_printers_) return;
    for (const RecipientRow& row : rows) row.result_label->clear();
    results_printers_.clear();
    update_save_results();
}

void App::update_save_results() {
    const bool any = std::any_of(rows.begin(), rows.end(),
                                 [](const RecipientRow& row) { return row.result_label->attempted(); });
    save_results_button_->setEnabled(any);
}

void App::update_tab_order() {
    if (run_button_ == nullptr) return;  // still being built
    std::vector<QWidget*> order{ip_cb,        refresh_button_,      choose_printers_button_, admin_id_var,
                                admin_pw_var, save_results_button_, diagnostics_button_,     csv_button_,
                                add_button_,  remove_button_};
    for (const RecipientRow& row : rows)
        order.insert(order.end(), {row.sel_var, row.name_var, row.email_var});
    order.insert(order.end(),
                 {log_text, headful_var, keep_going_var, stop_button_, check_button_, run_button_});
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void App::commit_text_input() {
    // A Korean IME keeps the syllable being composed outside the field's text. Some input methods
    // hand it over on commit (IBus), others on reset (Windows IMM); a field that still holds one
    // afterwards commits it itself.
    QInputMethod* input_method = QGuiApplication::inputMethod();
    input_method->commit();
    input_method->reset();
    admin_id_var->commit_preedit();
    for (const RecipientRow& row : rows) {
        row.name_var->commit_preedit();
        row.email_var->commit_preedit();
    }
}

namespace {

// A box's words come from runs and printers: shown as the characters they are, never as markup.
QString shown(const std::string& text) {
    return QString::fromStdString(common::outside_text(text, common::LineBreaks::keep));
}

void show_box(QWidget* parent, QMessageBox::Icon icon, const std::string& title, const std::string& text) {
    QMessageBox box(icon, shown(title), shown(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void App::show_error(const std::string& title, const std::string& text) {
    if (seams_.show_error) return seams_.show_error(title, text);
    show_box(this, QMessageBox::Critical, title, text);
}

void App::show_warning(const std::string& title, const std::string& text) {
    if (seams_.show_warning) return seams_.show_warning(title, text);
    show_box(this, QMessageBox::Warning, title, text);
}

void App::show_info(const std::string& title, const std::string& text) {
    if (seams_.show_info) return seams_.show_info(title, text);
    show_box(this, QMessageBox::Information, title, text);
}

std::string App::ask(const std::string& title, const std::string& text,
                     const std::vector<std::string>& buttons, const std::string& default_button) {
    if (seams_.ask) return seams_.ask(title, text, buttons, default_button);
    QMessageBox box(QMessageBox::Question, shown(title), shown(text), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> made;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size();
        made.push_back(box.addButton(QString::fromStdString(buttons[i]),
                                     last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        if (buttons[i] == default_button) box.setDefaultButton(made.back());
    }
    box.setEscapeButton(made.back());
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i];
    return buttons.back();
}

void App::closeEvent(QCloseEvent* event) {
    if (!running_) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The run owns the browser and the printer's session: it stops after the current entry,
    // logged out, and the window closes then (on_run).
    event->ignore();
    if (close_after_run_) return;
    close_after_run_ = true;
    stop_requested_ = true;
    stop_button_->setEnabled(false);
    logger.log("⏹ 창 닫기 요청: 현재 항목을 마친 뒤 중지하고 닫습니다");
}

}  // namespace ui
