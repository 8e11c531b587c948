#include "ui/app.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <utility>

#include "automation/registration.h"
#include "common/text.h"
#include "ui/cells.h"
#include "ui/console_pane.h"
#include "ui/event_pump.h"
#include "ui/printer_discovery.h"
#include "ui/star_password_style.h"
#include "ui/text_entry.h"

namespace ui {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

AppSeams with_defaults(AppSeams seams) {
    if (!seams.discover_printers) seams.discover_printers = get_installed_printer_ips;
    if (!seams.run_register) seams.run_register = automation::run_register;
    return seams;
}

std::string trimmed_text(const QLineEdit& entry) { return common::trim(entry.text().toStdString()); }

// A label that screen readers announce with its input.
QLabel* label_for(QWidget* input, const char* text) {
    auto* label = new QLabel(qs(text), input->parentWidget());
    label->setBuddy(input);
    return label;
}

}  // namespace

App::App(AppSeams seams)
    : logger([this](const std::string& line) {
          log_text->append_line(line);
          process_non_input_events();
      }),
      seams_(with_defaults(std::move(seams))) {
    setWindowTitle(qs("Ricoh 이메일 스캔 주소록 등록기 (다중)"));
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
    ip_var = ip_cb;
    ip_cb->setEditable(false);
    ip_cb->setMinimumContentsLength(28);
    ip_cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ip_cb->setAccessibleName(qs("프린터 IP"));

    refresh_button_ = new QPushButton(qs("IP 새로고침"), bar);
    connect(refresh_button_, &QPushButton::clicked, this, [this] { refresh_ips(); });

    admin_id_var = new TextEntry(12, bar);
    admin_id_var->setText(QStringLiteral("admin"));
    admin_id_var->setAccessibleName(qs("관리자 ID"));

    admin_pw_var = new TextEntry(12, bar);
    admin_pw_var->setEchoMode(QLineEdit::Password);
    auto* stars = new StarPasswordStyle;
    stars->setParent(admin_pw_var);
    admin_pw_var->setStyle(stars);
    admin_pw_var->setAccessibleName(qs("관리자 PW"));

    add_cells(*cells, {{label_for(ip_cb, "프린터 IP (설치된 포트에서 자동 수집)")},
                       {ip_cb, 8, 8},
                       {refresh_button_, 6, 6},
                       {label_for(admin_id_var, "관리자 ID")},
                       {admin_id_var, 6, 6},
                       {label_for(admin_pw_var, "관리자 PW")},
                       {admin_pw_var, 6, 6}});
    cells->addStretch(1);
    input_bars_.push_back(bar);
    return bar;
}

QWidget* App::build_middle_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 0, 10, 0);
    cells->addWidget(new QLabel(qs("등록 사용자 (번호는 GUI 표시용)"), bar));
    cells->addStretch(1);

    add_button_ = new QPushButton(qs("+ 추가"), bar);
    connect(add_button_, &QPushButton::clicked, this, [this] { add_row(); });
    remove_button_ = new QPushButton(qs("선택행 삭제"), bar);
    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_selected_rows(); });
    add_cells(*cells, {{add_button_, 4, 4}, {remove_button_, 4, 4}});
    input_bars_.push_back(bar);
    return bar;
}

QWidget* App::build_list_area() {
    auto* area = new QWidget;
    QVBoxLayout* box = padded_column(area, 10, 6, 10, 0);

    canvas = new QScrollArea(area);
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setFixedHeight(230);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes straight to the rows; the area scrolls to the row that takes the focus.
    canvas->setFocusPolicy(Qt::NoFocus);
    // The list takes the area's width; its height is that of its rows.
    canvas->setWidgetResizable(true);

    inner = new QWidget;
    rows_layout_ = padded_column(inner, 0, 0, 0, 0);

    auto* header = new QWidget(inner);
    QHBoxLayout* cells = padded_row(header, 0, 0, 0, 6);
    add_cells(*cells, {{new QLabel(qs("선택"), header), 4, 4},
                       {new QLabel(QStringLiteral("#"), header), 0, 6},
                       {new QLabel(qs("이름"), header), 4, 4},
                       {new QLabel(qs("이메일"), header), 4, 4}});
    cells->addStretch(1);
    rows_layout_->addWidget(header);
    rows_layout_->addStretch(1);
    canvas->setWidget(inner);

    box->addWidget(canvas);
    input_bars_.push_back(area);
    return area;
}

QWidget* App::build_console() {
    auto* outer = new QWidget;
    QVBoxLayout* around = padded_column(outer, 10, 10, 10, 10);

    auto* group = new QGroupBox(qs("콘솔(진행/에러/디버그 로그)"), outer);
    QVBoxLayout* inside = padded_column(group, 10, 10, 10, 10);
    log_text = new ConsolePane(12, group);
    log_text->setAccessibleName(qs("콘솔"));
    inside->addWidget(log_text);
    around->addWidget(group);
    return outer;
}

QWidget* App::build_bottom_bar() {
    auto* bar = new QWidget;
    QHBoxLayout* cells = padded_row(bar, 10, 10, 10, 10);
    headful_var = new QCheckBox(qs("브라우저 표시(Headful)"), bar);
    headful_var->setChecked(true);
    headful_var->setAccessibleName(headful_var->text());
    run_button_ = new QPushButton(qs("실행(등록 시작)"), bar);
    connect(run_button_, &QPushButton::clicked, this, [this] { on_run(); });
    cells->addWidget(headful_var);
    cells->addStretch(1);
    cells->addWidget(run_button_);
    input_bars_.push_back(bar);
    return bar;
}

void App::refresh_ips() {
    std::vector<std::string> ips = seams_.discover_printers();
    if (ips.empty()) ips.emplace_back(fallback_printer_ip);

    const QString chosen = chosen_ip();
    QStringList choices;
    for (const std::string& ip : ips) choices << QString::fromStdString(ip);
    ip_cb->clear();
    ip_cb->addItems(choices);
    if (chosen.isEmpty()) {
        ip_cb->setCurrentIndex(0);
    } else {
        // A choice once made stays, even one the new list lacks: it is shown until another is picked.
        ip_cb->setPlaceholderText(chosen);
        ip_cb->setCurrentIndex(static_cast<int>(choices.indexOf(chosen)));
    }
    logger.log("IP 목록 로드: " + choices.join(QStringLiteral(", ")).toStdString());
}

QString App::chosen_ip() const {
    return ip_cb->currentIndex() >= 0 ? ip_cb->currentText() : ip_cb->placeholderText();
}

void App::add_row() {
    RecipientRow row = make_recipient_row(inner, static_cast<int>(rows.size()) + 1);
    // Below the header and the rows so far, above the closing stretch.
    rows_layout_->insertWidget(rows_layout_->count() - 1, row.row_frame);
    row.row_frame->show();  // at once, not when the layout gets round to it
    rows.push_back(row);
    renumber_rows();
    update_tab_order();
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
}

common::UserList App::collect_users() const {
    common::UserList users;
    for (const RecipientRow& row : rows) {
        std::string name = trimmed_text(*row.name_var);
        std::string email = trimmed_text(*row.email_var);
        if (name.empty() && email.empty()) continue;
        users.push_back({std::move(name), std::move(email)});
    }
    return users;
}

void App::update_tab_order() {
    if (run_button_ == nullptr) return;  // still being built
    std::vector<QWidget*> order{ip_cb,        refresh_button_, admin_id_var,
                                admin_pw_var, add_button_,     remove_button_};
    for (const RecipientRow& row : rows)
        order.insert(order.end(), {row.sel_var, row.name_var, row.email_var});
    order.insert(order.end(), {log_text, headful_var, run_button_});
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

void App::show_error(const std::string& title, const std::string& text) {
    if (seams_.show_error) return seams_.show_error(title, text);
    QMessageBox::critical(this, QString::fromStdString(title), QString::fromStdString(text));
}

void App::show_info(const std::string& title, const std::string& text) {
    if (seams_.show_info) return seams_.show_info(title, text);
    QMessageBox::information(this, QString::fromStdString(title), QString::fromStdString(text));
}

void App::closeEvent(QCloseEvent* event) {
    // The run owns the browser and the printer session; it ends on its own.
    if (running_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace ui
