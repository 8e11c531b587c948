#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace ui {

// A single-line entry sized in characters, as wide as `width_chars` digits of its font.
// It remembers the text an input method is still composing, so that the composition can be
// committed into the text before the text is read.
class TextEntry : public QLineEdit {
public:
    explicit TextEntry(int width_chars, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Moves the syllable still in composition, if any, into the text.
    void commit_preedit();

    // Takes a paste (Ctrl+V, Shift+Insert or the context menu) of more than one line instead of
    // the entry; empty: such a paste goes into the entry as Qt pastes it. A one-line paste goes
    // into the entry, without the line break at its end.
    std::function<void(const QString& text)> on_paste_lines;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paste_clipboard();

    int width_chars_;
    QString preedit_;
};

}  // namespace ui
