#include "ui/result_label.h"

#include <QColor>
#include <QPalette>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>

#include "common/outside_text.h"

namespace ui {

namespace {

using automation::EntryResult;

QString qs(const std::string& utf8) {
    return QString::fromStdString(common::shown_text(utf8, common::LineBreaks::keep));
}

bool is_registered(const PrinterMark& mark) {
    return mark.outcome.result == EntryResult::registered || mark.outcome.result == EntryResult::skipped;
}

bool is_attempted(const PrinterMark& mark) { return mark.outcome.result != EntryResult::not_attempted; }

// Windows draws ✅, ⚠️ and ❌ without their colours in most of its fonts: the text's own colour
// keeps "stored", "check it" and "failed" apart at a glance.
const QColor stored_colour(0x1b, 0x7a, 0x33);
const QColor check_colour(0x9a, 0x5b, 0x00);
const QColor failed_colour(0xb3, 0x26, 0x1e);

// The row on one printer, as a line of the tool tip of a run over several.
QString printer_line(const PrinterMark& mark) {
    const QString ip = qs(mark.ip) + QStringLiteral(": ");
    switch (mark.outcome.result) {
        case EntryResult::registered:
        case EntryResult::skipped:
            return ip + QStringLiteral("등록됨");
        case EntryResult::failed:
            return ip + QStringLiteral("실패 — ") + qs(mark.outcome.message);
        case EntryResult::unknown:
            return ip + QStringLiteral("확인 필요 — ") + qs(mark.outcome.message);
        case EntryResult::not_attempted:
            break;
    }
    const QString why =
        mark.outcome.message.empty() ? QString() : QStringLiteral(" — ") + qs(mark.outcome.message);
    return ip + QStringLiteral("시도 안 함") + why;
}

}  // namespace

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ResultLabel::set_marks(std::vector<PrinterMark> marks) {
    marks_ = std::move(marks);
    show_marks();
}

void ResultLabel::set_mark(std::size_t printer, const automation::EntryOutcome& outcome, bool stopped) {
    if (printer >= marks_.size()) return;
    marks_[printer].outcome = outcome;
    marks_[printer].stopped = stopped;
    show_marks();
}

bool ResultLabel::registered_on(std::size_t printer) const {
    return printer < marks_.size() && is_registered(marks_[printer]);
}

bool ResultLabel::registered_anywhere() const {
    return std::any_of(marks_.begin(), marks_.end(), is_registered);
}

bool ResultLabel::needs_check() const {
    return std::any_of(marks_.begin(), marks_.end(),
                       [](const PrinterMark& mark) { return mark.outcome.result == EntryResult::unknown; });
}

bool ResultLabel::attempted() const { return std::any_of(marks_.begin(), marks_.end(), is_attempted); }

void ResultLabel::show_marks() {
    QString text;
    QString tip;
    QColor colour;  // none: the window's own
    if (marks_.size() == 1) {
        const automation::EntryOutcome& outcome = marks_.front().outcome;
        if (is_registered(marks_.front())) {
            text = QString::fromUtf8(registered_text);
            colour = stored_colour;
        }
        if (outcome.result == EntryResult::failed) {
            text = QString::fromUtf8(failed_text);
            tip = qs(outcome.message);
            colour = failed_colour;
        }
        if (outcome.result == EntryResult::unknown) {
            text = QString::fromUtf8(unknown_text);
            tip = qs(outcome.message) + QLatin1Char('\n') + QString::fromUtf8(unknown_hint);
            colour = check_colour;
        }
        // Not tried for a reason of its own (the printer's run gave up on it): said so.
        if (outcome.result == EntryResult::not_attempted && !outcome.message.empty()) {
            text = QString::fromUtf8(untried_text);
            tip = qs(outcome.message);
        }
    } else if (attempted()) {
        const auto on = static_cast<std::size_t>(std::count_if(marks_.begin(), marks_.end(), is_registered));
        if (on == marks_.size()) {
            text = QString::fromUtf8(registered_text);
            colour = stored_colour;
        } else if (on > 0) {
            text = QStringLiteral("✅ %1/%2").arg(on).arg(marks_.size());
            colour = check_colour;
        } else {
            text = QString::fromUtf8(on_none_text);
            colour = failed_colour;
        }
        QStringList lines;
        for (const PrinterMark& mark : marks_) lines << printer_line(mark);
        tip = lines.join(QLatin1Char('\n'));
    }
    setText(text);
    QPalette colours;
    if (colour.isValid()) colours.setColor(QPalette::WindowText, colour);
    setPalette(colours);
    setAccessibleDescription(text);
    // A tool tip takes anything that looks like markup for markup: the reasons are the printer's
    // words, shown as the characters they are.
    setToolTip(tip.isEmpty() ? tip : Qt::convertFromPlainText(tip, Qt::WhiteSpacePre));
}

}  // namespace ui
