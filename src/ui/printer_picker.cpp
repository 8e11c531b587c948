/*
 * Builds the printer row: a drop-down of addresses plus "IP 새로고침" and "프린터 선택…", and tracks which
 * printers a run goes to. One printer is the drop-down's current item, or its placeholder when no
 * item is current. Several are held in several_, which chosen_printers prefers. refresh_ips fills
 * the drop-down from discovery, and choose_printers sets the choice from the dialog or its seam.
 * Both, like picking from the list, end in changed(), which calls on_choice_changed when it is
 * set.
 */
#include "ui/printer_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/text.h"
#include "platform/printer_discovery.h"
#include "ui/boxes.h"
#include "ui/cells.h"
#include "ui/printer_choice_dialog.h"
#include "ui/widget_names.h"
#include "user_list/printer_address.h"

namespace ui {

namespace {

std::vector<std::string> to_strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& text : list) out.push_back(text.toStdString());
    return out;
}

}  // namespace

PrinterPicker::PrinterPicker(const AppSeams& seams, const Boxes& boxes, common::UILogger& log,
                             QWidget* parent)
    : QWidget(parent), seams_(seams), boxes_(boxes), log_(log) {
    QHBoxLayout* cells = padded_row(this, 0, 0, 0, 0);

    ip_cb_ = new QComboBox(this);
    ip_cb_->setObjectName(widget_names::ip_cb);
    ip_cb_->setEditable(false);
    ip_cb_->setMinimumContentsLength(28);
    // The box is sized to at least 28 characters, whatever its items.
    ip_cb_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ip_cb_->setAccessibleName(QStringLiteral("프린터 IP"));
    // activated comes only from the user's pick, so the index changes made in code below never
    // clear several_.
    connect(ip_cb_, &QComboBox::activated, this, [this] {
        several_.clear();  // a printer of the list picked: one printer again
        changed();
    });

    refresh_button_ = named_button("IP 새로고침", widget_names::refresh_button, this);
    on_click(refresh_button_, log_, boxes_, [this] { refresh_ips(); });
    choose_button_ = named_button("프린터 선택…", widget_names::choose_printers_button, this);
    on_click(choose_button_, log_, boxes_, [this] { choose_printers(); });

    // The label gives way first when the bar is narrower than its row: it wraps.
    auto* label = new QLabel(QStringLiteral("프린터 IP (설치된 포트에서 자동 수집)"), this);
    label->setBuddy(ip_cb_);
    label->setWordWrap(true);
    add_cells(*cells, {{label}, {ip_cb_, 8, 8}, {refresh_button_, 6, 0}, {choose_button_, 6, 6}});
}

void PrinterPicker::refresh_ips() {
    // The seam replaces discovery when set.
    const AppSeams::Discover discover =
        seams_.discover_printers ? seams_.discover_printers : platform::get_installed_printer_ips;
    // A port's address that would not be taken typed is not offered either.
    const user_list::PortAddresses ports = user_list::sort_port_addresses(discover());
    // Each port address left out is logged with its reason.
    for (const auto& skipped : ports.skipped) log_.log(user_list::skipped_port_text(skipped));
    std::vector<std::string> ips = ports.usable;
    // With nothing usable, fallback_printer_ip is offered alone, so the list is never empty.
    if (ips.empty()) ips.emplace_back(fallback_printer_ip);

    // The choice is read before clear(), which would drop the current item.
    const QStringList kept = chosen_printers();
    QStringList choices;
    for (const std::string& ip : ips) choices << QString::fromStdString(ip);
    ip_cb_->clear();
    ip_cb_->addItems(choices);
    if (kept.isEmpty()) {
        // The first item always exists here, because ips is never empty.
        ip_cb_->setCurrentIndex(0);
    } else {
        // A choice once made stays, even one the new list lacks: it is shown until another is picked.
        show_chosen(kept);
    }
    // Logs the full list offered, comma separated.
    log_.log("IP 목록 로드: " + choices.join(QStringLiteral(", ")).toStdString());
    changed();
}

void PrinterPicker::choose_printers() {
    QStringList offered;
    for (int i = 0; i < ip_cb_->count(); ++i) offered << ip_cb_->itemText(i);
    const QStringList ticked = chosen_printers();
    for (const QString& ip : ticked)
        if (!offered.contains(ip)) offered << ip;

    std::optional<std::vector<std::string>> picked;
    if (seams_.choose_printers) {
        picked = seams_.choose_printers(to_strings(offered), to_strings(ticked));
    } else {
        PrinterChoiceDialog dialog(offered, ticked, window());
        if (dialog.exec() == QDialog::Accepted) picked = to_strings(dialog.chosen());
    }
    // A cancel or an empty choice leaves the current choice as it was.
    if (!picked || picked->empty()) return;
    QStringList printers;
    for (const std::string& ip : *picked) printers << QString::fromStdString(ip);
    choose(printers);
}

std::vector<std::string> PrinterPicker::printers_for_run() const {
    std::vector<std::string> printers;
    // Addresses go to the run trimmed.
    for (const QString& ip : chosen_printers()) printers.push_back(common::trim(ip.toStdString()));
    return printers;
}

std::vector<QWidget*> PrinterPicker::tab_stops() const { return {ip_cb_, refresh_button_, choose_button_}; }

QStringList PrinterPicker::chosen_printers() const {
    if (!several_.isEmpty()) return several_;
    const QString one = ip_cb_->currentIndex() >= 0 ? ip_cb_->currentText() : ip_cb_->placeholderText();
    // An empty drop-down with an empty placeholder gives no printers.
    return one.isEmpty() ? QStringList() : QStringList{one};
}

void PrinterPicker::choose(const QStringList& printers) {
    if (printers.size() == 1) {
        several_.clear();
        // One typed in joins the drop-down's list, as one of its own.
        if (ip_cb_->findText(printers.front()) < 0) ip_cb_->addItem(printers.front());
    } else {
        several_ = printers;
    }
    show_chosen(printers);
    changed();
}

void PrinterPicker::show_chosen(const QStringList& chosen) {
    if (chosen.size() > 1) {
        ip_cb_->setPlaceholderText(QStringLiteral("%1 외 %2대").arg(chosen.front()).arg(chosen.size() - 1));
        ip_cb_->setCurrentIndex(-1);
        return;
    }
    // `chosen` must not be empty. Both callers pass a non-empty list.
    ip_cb_->setPlaceholderText(chosen.front());
    ip_cb_->setCurrentIndex(ip_cb_->findText(chosen.front()));
}

void PrinterPicker::changed() {
    if (on_choice_changed) on_choice_changed();
}

}  // namespace ui
