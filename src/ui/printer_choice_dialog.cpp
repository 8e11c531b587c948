/*
 * Builds the "프린터 선택" dialog. It has one check box per address (the offered ones in their order,
 * then any ticked one the offer lacks), an address field with 추가, a hidden problem line, and
 * 확인/취소. Boxes are kept in boxes_ and boxes_layout_ in creation order, and chosen() reads them
 * back in that order. add_typed trims and validates the typed text, then ticks a matching box or
 * adds a new ticked one. Every toggle and every added box calls update_ok, which enables 확인 only
 * while at least one box is ticked.
 */
#include "ui/printer_choice_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "common/text.h"
#include "ui/widget_names.h"
#include "user_list/printer_address.h"

namespace ui {

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// No button answers Enter: in the address field it adds the address, and nowhere does it close
// the dialog behind the user's back.
QPushButton* plain_button(const char* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(qs(text), parent);
    button->setObjectName(name);
    // With auto-default off, a focused button does not become the default, so Enter in the field
    // reaches only returnPressed.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

PrinterChoiceDialog::PrinterChoiceDialog(const QStringList& offered, const QStringList& ticked,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qs("프린터 선택"));
    auto* column = new QVBoxLayout(this);

    boxes_layout_ = new QVBoxLayout;
    column->addLayout(boxes_layout_);
    // These boxes are made before ok_ exists; update_ok skips a null ok_, and the call at the end
    // of the constructor sets 확인's state.
    for (const QString& address : offered) add_box(address, ticked.contains(address));
    // Ticked addresses missing from `offered` are appended, ticked, so no chosen printer is lost
    // from the list.
    for (const QString& address : ticked)
        if (!offered.contains(address)) add_box(address, true);

    auto* typing = new QHBoxLayout;
    auto* label = new QLabel(qs("IP 직접 입력"), this);
    typed_ = new QLineEdit(this);
    typed_->setObjectName(widget_names::typed_address);
    // Screen readers announce the field by the label's text.
    typed_->setAccessibleName(label->text());
    label->setBuddy(typed_);
    QPushButton* add = plain_button("추가", widget_names::add_address_button, this);
    typing->addWidget(label);
    typing->addWidget(typed_, 1);
    typing->addWidget(add);
    column->addLayout(typing);

    problem_ = new QLabel(this);
    problem_->setObjectName(widget_names::address_problem);
    // Plain text, so typed characters show literally rather than as markup.
    problem_->setTextFormat(Qt::PlainText);  // it quotes what was typed
    problem_->setStyleSheet(QStringLiteral("color: #b00020"));
    problem_->hide();
    column->addWidget(problem_);

    auto* buttons = new QHBoxLayout;
    ok_ = plain_button("확인", widget_names::ok_button, this);
    QPushButton* cancel = plain_button("취소", widget_names::cancel_button, this);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] { add_typed(); });
    connect(typed_, &QLineEdit::returnPressed, this, [this] { add_typed(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    update_ok();
}

QStringList PrinterChoiceDialog::chosen() const {
    QStringList out;
    for (const QCheckBox* box : boxes_)
        if (box->isChecked()) out << box->text();
    return out;
}

void PrinterChoiceDialog::add_typed() {
    const std::string text = common::trim(typed_->text().toStdString());
    // An invalid address shows the reason and keeps the typed text, so it can be corrected in
    // place.
    if (const std::optional<std::string> problem = user_list::printer_address_problem(text)) {
        problem_->setText(QString::fromStdString(*problem));
        problem_->show();
        return;
    }
    problem_->hide();
    // The field is cleared only after the address is accepted.
    typed_->clear();
    const QString address = QString::fromStdString(text);
    for (QCheckBox* box : boxes_) {
        if (box->text() != address) continue;
        box->setChecked(true);
        return;
    }
    add_box(address, true);
}

void PrinterChoiceDialog::add_box(const QString& address, bool ticked) {
    // The dialog is the box's parent and deletes it; boxes_ holds only non-owning pointers.
    auto* box = new QCheckBox(address, this);
    box->setObjectName(widget_names::printer_box);
    box->setAccessibleName(address);
    box->setChecked(ticked);
    connect(box, &QCheckBox::toggled, this, [this] { update_ok(); });
    boxes_layout_->addWidget(box);
    boxes_.push_back(box);
    update_ok();
}

void PrinterChoiceDialog::update_ok() {
    if (ok_) ok_->setEnabled(!chosen().isEmpty());
}

}  // namespace ui
