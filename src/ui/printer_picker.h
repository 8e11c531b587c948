#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/ui_logger.h"
#include "ui/app_seams.h"

class QComboBox;
class QPushButton;

namespace ui {

class Boxes;

// The printer offered when the PC has no network printer port: a common factory address on an
// office LAN.
inline constexpr char fallback_printer_ip[] = "192.168.0.100";

// The printers a run goes to: the read-only drop-down of the PC's printer ports (the window's
// ip_var), "IP 새로고침", and "프린터 선택…" for several printers or one the PC has no port for.
class PrinterPicker : public QWidget {
public:
    PrinterPicker(const AppSeams& seams, const Boxes& boxes, common::UILogger& log,
                  QWidget* parent = nullptr);

    // The drop-down: a Qt drop-down holds its own value.
    QComboBox* ip_var() const { return ip_cb_; }

    // Fills the drop-down from the PC's printer ports (the fallback address when there are none),
    // keeping a choice once made; logs "IP 목록 로드: {ips}".
    void refresh_ips();
    // "프린터 선택…": one printer or several, also one this PC has no port for.
    void choose_printers();
    // Chooses `printers` as the dialog would: one not in the drop-down joins it.
    void choose(const QStringList& printers);

    // The chosen printers in order: the drop-down's choice (also one kept from an earlier list), or
    // the several of the dialog.
    QStringList chosen_printers() const;
    // The same as a run is given them: trimmed.
    std::vector<std::string> printers_for_run() const;

    // Called once the choice may have changed.
    std::function<void()> on_choice_changed;

    // Its controls in the window's tab order.
    std::vector<QWidget*> tab_stops() const;

private:
    void show_chosen(const QStringList& chosen);
    void changed();

    const AppSeams& seams_;
    const Boxes& boxes_;
    common::UILogger& log_;
    QComboBox* ip_cb_ = nullptr;
    QPushButton* refresh_button_ = nullptr;
    QPushButton* choose_button_ = nullptr;
    QStringList several_;  // the dialog's choice of more than one, in order
};

}  // namespace ui
