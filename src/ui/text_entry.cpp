/*
 * A QLineEdit whose width follows a count of digit widths, which tracks the input method's
 * composing text so that it can be committed on demand, and which sends every paste, by key or by
 * context menu, through one routine. That routine inserts a single line itself, without its
 * trailing breaks, and hands text of several lines to on_paste_lines when that is set.
 */
#include "ui/text_entry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include "user_list/people_text.h"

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
    // The width is width_chars_ advances of '0' plus the inner, text and contents margins, before
    // the style adds its frame. For example, 10 characters at 8 px with no text or contents
    // margins give 84 px. The hint's height is left as the base gives it.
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
    // A commit string with no preedit text ends the composition, and the next inputMethodEvent
    // empties preedit_.
    QInputMethodEvent commit;  // no preedit string: the composition ends
    commit.setCommitString(preedit_);
    QCoreApplication::sendEvent(this, &commit);
}

void TextEntry::inputMethodEvent(QInputMethodEvent* event) {
    QLineEdit::inputMethodEvent(event);
    // Read after the base has handled the event, so preedit_ always holds the composition the
    // entry now shows.
    preedit_ = event->preeditString();
}

void TextEntry::keyPressEvent(QKeyEvent* event) {
    // A read-only entry keeps the base behaviour.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        paste_clipboard();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextEntry::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own menu, but its paste goes where a keyboard paste goes. Its actions carry no names;
    // the paste one is known by Qt's own (translated) text, before the shortcut.
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste")) continue;
        // The old connection is cut first, so a chosen paste runs only paste_clipboard.
        QObject::disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, &TextEntry::paste_clipboard);
    }
    menu->popup(event->globalPos());
}

void TextEntry::paste_clipboard() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!user_list::spans_several_lines(text.toStdString())) {
        QString line = text;
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Trailing CR and LF are removed, so "abc\r\n" inserts "abc". An empty result is inserted
        // only over a selection, where it deletes the selected text.
        if (!line.isEmpty() || hasSelectedText()) insert(line);
        return;
    }
    if (on_paste_lines) {
        on_paste_lines(text);
    } else {
        paste();
    }
}

}  // namespace ui
