#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/ui_logger.h"
#include "ui/app_seams.h"

class QPushButton;
class QWidget;

namespace ui {

// The window's message boxes and its one kind of question: the seams' when they are set, else
// modal boxes on `parent` that show their text as the characters it holds, never as markup.
class Boxes {
public:
    Boxes(QWidget* parent, const AppSeams& seams) : parent_(parent), seams_(seams) {}

    void error(const std::string& title, const std::string& text) const;
    void warning(const std::string& title, const std::string& text) const;
    void info(const std::string& title, const std::string& text) const;
    // The button pressed among `buttons`; Escape or closing the box presses the last.
    std::string ask(const std::string& title, const std::string& text,
                    const std::vector<std::string>& buttons, const std::string& default_button) const;

private:
    QWidget* parent_;
    const AppSeams& seams_;
};

// Runs what a person's action asks for. Whatever it throws is logged ("❌ 오류: {what}") and shown
// in an error box, never swallowed, and never let out of a slot, where Qt would end the program
// and the rows typed in with it.
void guarded(common::UILogger& log, const Boxes& boxes, const std::function<void()>& handler);

// A click on `button` runs `handler`, guarded.
void on_click(QPushButton* button, common::UILogger& log, const Boxes& boxes, std::function<void()> handler);

}  // namespace ui
