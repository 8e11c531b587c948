#include "ui/text_entry.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ui {

namespace {
// QLineEdit keeps this many pixels between its frame and its text on each side.
constexpr int line_edit_inner_margin = 2;
}  // namespace

TextEntry::TextEntry(int width_chars, QWidget* parent) : QLineEdit(parent), width_chars_(width_chars) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextEntry::sizeHint() const {
    QSize hint = QLineEdit::sizeHint();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int width = width_chars_ * metrics.horizontalAdvance(QLatin1Char('0')) +
                      2 * line_edit_inner_margin + text.left() + text.right() + contents.left() +
                      contents.right();
    hint.setWidth(style()
                      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, metrics.height()), this)
                      .width());
    return hint;
}

void TextEntry::commit_preedit() {
    if (preedit_.isEmpty()) return;
    QInputMethodEvent commit;  // no preedit string: the composition ends
    commit.setCommitString(preedit_);
    QCoreApplication::sendEvent(this, &commit);
}

void TextEntry::inputMethodEvent(QInputMethodEvent* event) {
    QLineEdit::inputMethodEvent(event);
    preedit_ = event->preeditString();
}

}  // namespace ui
