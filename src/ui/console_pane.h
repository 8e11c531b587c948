#pragma once

#include <QPlainTextEdit>
#include <string>

namespace ui {

// The read-only console of the run log, `lines_high` text lines tall unless the window gives it
// more room.
class ConsolePane : public QPlainTextEdit {
public:
    explicit ConsolePane(int lines_high, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Appends one log line (UTF-8) and scrolls to it.
    void append_line(const std::string& line);

private:
    int lines_high_;
};

}  // namespace ui
