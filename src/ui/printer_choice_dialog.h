#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {

// "프린터 선택": every address offered as a check box, the ticked ones those the window has
// chosen; an address typed into "IP 직접 입력" joins them, ticked, once it is an address
// (user_list::printer_address_problem says why not, in the dialog). 확인 needs one ticked.
class PrinterChoiceDialog : public QDialog {
public:
    PrinterChoiceDialog(const QStringList& offered, const QStringList& ticked, QWidget* parent = nullptr);

    // The ticked addresses, in the order shown.
    QStringList chosen() const;

private:
    void add_typed();
    void add_box(const QString& address, bool ticked);
    void update_ok();

    QVBoxLayout* boxes_layout_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    QLineEdit* typed_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace ui
