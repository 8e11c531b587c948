/*
 * Shows the window's message boxes and its button question, using the seams when they are set and
 * otherwise modal Qt boxes on the parent, and wraps a person's actions so an exception becomes a
 * logged line and an error box.
 */
#include "ui/boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <exception>

#include "automation/run_narration.h"
#include "common/outside_text.h"

namespace ui {

namespace {

// A box's words come from runs and printers: shown as the characters they are, never as markup.
QString shown(const std::string& text) {
    // Line breaks in the text are kept, so several lines still show as several lines.
    return QString::fromStdString(common::shown_text(text, common::LineBreaks::keep));
}

void show_box(QWidget* parent, QMessageBox::Icon icon, const std::string& title, const std::string& text) {
    QMessageBox box(icon, shown(title), shown(text), QMessageBox::Ok, parent);
    // Plain text format stops Qt from guessing the text is rich text and rendering it as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void Boxes::error(const std::string& title, const std::string& text) const {
    if (seams_.show_error) return seams_.show_error(title, text);
    show_box(parent_, QMessageBox::Critical, title, text);
}

void Boxes::warning(const std::string& title, const std::string& text) const {
    if (seams_.show_warning) return seams_.show_warning(title, text);
    show_box(parent_, QMessageBox::Warning, title, text);
}

void Boxes::info(const std::string& title, const std::string& text) const {
    if (seams_.show_info) return seams_.show_info(title, text);
    show_box(parent_, QMessageBox::Information, title, text);
}

std::string Boxes::ask(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons, const std::string& default_button) const {
    if (seams_.ask) return seams_.ask(title, text, buttons, default_button);
    QMessageBox box(QMessageBox::Question, shown(title), shown(text), QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> made;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Only the last button gets RejectRole, so Escape and closing the box both map to it.
        const bool last = i + 1 == buttons.size();
        made.push_back(box.addButton(QString::fromStdString(buttons[i]),
                                     last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        // When no button matches default_button, none is preselected; when several match, the last
        // one is.
        if (buttons[i] == default_button) box.setDefaultButton(made.back());
    }
    box.setEscapeButton(made.back());
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i]) return buttons[i];
    // Reached when clickedButton matches none of the added buttons; the last button is taken, as
    // with Escape.
    return buttons.back();
}

void guarded(common::UILogger& log, const Boxes& boxes, const std::function<void()>& handler) {
    std::string why;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "알 수 없는 오류";
    }
    // Logging or showing the box may itself throw; nothing is let out of this function.
    try {
        log.log(automation::error_line(why));
        boxes.error("오류", why);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

void on_click(QPushButton* button, common::UILogger& log, const Boxes& boxes, std::function<void()> handler) {
    QObject::connect(button, &QPushButton::clicked, button,
                     [&log, &boxes, handler = std::move(handler)] { guarded(log, boxes, handler); });
}

}  // namespace ui
