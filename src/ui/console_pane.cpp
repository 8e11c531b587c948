#include "ui/console_pane.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

namespace ui {

ConsolePane::ConsolePane(int lines_high, QWidget* parent) : QPlainTextEdit(parent), lines_high_(lines_high) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Word boundaries first; a long URL in a debug dump still breaks instead of running off the pane.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Read-only text would otherwise swallow Tab and trap keyboard users in the pane.
    setTabChangesFocus(true);
}

QSize ConsolePane::sizeHint() const {
    QSize hint = QPlainTextEdit::sizeHint();
    const QFontMetrics metrics(font());
    const int margins = 2 * frameWidth() + 2 * static_cast<int>(std::ceil(document()->documentMargin()));
    hint.setHeight(lines_high_ * metrics.lineSpacing() + margins);
    return hint;
}

void ConsolePane::append_line(const std::string& line) {
    appendPlainText(QString::fromStdString(line));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace ui
