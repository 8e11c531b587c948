// The printers a run goes to: the drop-down's choice, or those of the "프린터 선택" dialog.
#include <QComboBox>
#include <algorithm>
#include <exception>

#include "ui/app.h"
#include "ui/printer_choice_dialog.h"

namespace ui {

namespace {

// UTF-8 copies for the choose_printers seam, which takes std::string lists.
std::vector<std::string> to_strings(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& text : list) out.push_back(text.toStdString());
    return out;
}

}  // namespace

void App::choose_printers() {
    // A slot must never throw.
    try {
        // The dialog offers the drop-down's entries plus any chosen printer the drop-down lacks,
        // such as one typed in as part of a multi-printer choice.
        QStringList offered;
        for (int i = 0; i < ip_cb->count(); ++i) offered << ip_cb->itemText(i);
        const QStringList ticked = chosen_printers();
        for (const QString& ip : ticked)
            if (!offered.contains(ip)) offered << ip;

        std::optional<std::vector<std::string>> chosen;
        if (seams_.choose_printers) {
            chosen = seams_.choose_printers(to_strings(offered), to_strings(ticked));
        } else {
            PrinterChoiceDialog dialog(offered, ticked, this);
            if (dialog.exec() == QDialog::Accepted) chosen = to_strings(dialog.chosen());
        }
        // A cancel and an empty choice both leave the current choice as it was.
        if (!chosen || chosen->empty()) return;
        QStringList printers;
        for (const std::string& ip : *chosen) printers << QString::fromStdString(ip);
        set_chosen_printers(printers);
    } catch (...) {
    }
}

void App::set_chosen_printers(const QStringList& printers) {
    // A single printer clears several_printers_ and is added to the drop-down if absent. Two or
    // more are stored in several_printers_.
    if (printers.size() == 1) {
        several_printers_.clear();
        // One typed in joins the drop-down's list, as one of its own.
        if (ip_cb->findText(printers.front()) < 0) ip_cb->addItem(printers.front());
    } else {
        several_printers_ = printers;
    }
    show_chosen_printers(printers);
    // Results shown for printers outside the new choice are cleared only after the choice is
    // shown.
    clear_results_of_other_printers();
}

void App::show_chosen_printers(const QStringList& chosen) {
    if (chosen.size() > 1) {
        ip_cb->setPlaceholderText(QStringLiteral("%1 외 %2대").arg(chosen.front()).arg(chosen.size() - 1));
        ip_cb->setCurrentIndex(-1);
        return;
    }
    // `chosen` must not be empty here, since front() is taken; choose_printers returns earlier on
    // an empty choice.
    ip_cb->setPlaceholderText(chosen.front());
    ip_cb->setCurrentIndex(ip_cb->findText(chosen.front()));
}

}  // namespace ui
