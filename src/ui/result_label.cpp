#include "ui/result_label.h"

#include <QColor>
#include <QPalette>

namespace ui {

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {}

void ResultLabel::set_result(RowResult result, const QString& reason) {
    result_ = result;
    QString text;
    if (result == RowResult::registered) text = QString::fromUtf8(registered_text);
    if (result == RowResult::failed) text = QString::fromUtf8(failed_text);
    setText(text);
    // Windows draws ✅ and ❌ without their colours in most of its fonts: the text's own colour
    // keeps "stored" and "failed" apart at a glance.
    QPalette colours;  // the window's own, for no result
    if (result != RowResult::none)
        colours.setColor(QPalette::WindowText, result == RowResult::registered ? QColor(0x1b, 0x7a, 0x33)
                                                                               : QColor(0xb3, 0x26, 0x1e));
    setPalette(colours);
    setAccessibleDescription(text);
    setToolTip(result == RowResult::failed ? reason : QString());
}

}  // namespace ui
