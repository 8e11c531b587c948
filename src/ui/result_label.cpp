#include "ui/result_label.h"

namespace ui {

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {}

void ResultLabel::set_result(RowResult result, const QString& reason) {
    result_ = result;
    QString text;
    if (result == RowResult::registered) text = QString::fromUtf8(registered_text);
    if (result == RowResult::failed) text = QString::fromUtf8(failed_text);
    setText(text);
    setAccessibleDescription(text);
    setToolTip(result == RowResult::failed ? reason : QString());
}

}  // namespace ui
