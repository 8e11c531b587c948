/*
 * Measures the recipient list's column widths from throwaway widgets built with the application's
 * style and font, so the header and the rows can share one set of widths.
 */
#include "ui/list_columns.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "ui/result_label.h"
#include "ui/text_entry.h"

namespace ui {

namespace {
constexpr int number_digits = 3;
}  // namespace

ListColumns list_columns() {
    // These widgets are never shown and exist only for their size hints. That is why a
    // QApplication must already exist.
    const QCheckBox check;
    const QLabel select_header(QStringLiteral("선택"));
    const TextEntry name(name_chars);
    const TextEntry email(email_chars);
    const QFontMetrics metrics(select_header.font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    int result = metrics.horizontalAdvance(QStringLiteral("결과"));
    for (const char* text : {ResultLabel::registered_text, ResultLabel::failed_text})
        result = std::max(result, metrics.horizontalAdvance(QString::fromUtf8(text)));
    // Select fits the wider of the check box and its header, and number fits three digits. Result
    // fits the widest of "결과" and the two result texts, plus two digits of slack.
    return {std::max(check.sizeHint().width(), select_header.sizeHint().width()), number_digits * digit,
            name.sizeHint().width(), email.sizeHint().width(), result + 2 * digit};
}

}  // namespace ui
