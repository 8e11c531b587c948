#pragma once

#include <QLineEdit>
#include <QString>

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

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    int width_chars_;
    QString preedit_;
};

}  // namespace ui
