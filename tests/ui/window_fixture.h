#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ui/app.h"
#include "ui/console_pane.h"
#include "ui/text_entry.h"

namespace ui_test {

struct Box {
    std::string kind;  // "error" or "info"
    std::string title;
    std::string text;
    bool operator==(const Box&) const = default;
};

struct RegisterCall {
    std::string ip;
    std::string admin_id;
    std::string admin_pw;
    common::UserList users;
    bool headful;
};

inline QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// A shown window whose printer list, registration and message boxes the test controls.
class WindowTest : public testing::Test {
protected:
    std::vector<std::string> printers;  // what discovery finds
    std::vector<Box> boxes;
    std::vector<RegisterCall> calls;
    // What the registration does when called; by default it returns at once.
    std::function<void(common::UILogger&)> run_behaviour = [](common::UILogger&) {};
    std::unique_ptr<ui::App> app;

    // Seams that record what the window shows and asks for.
    ui::AppSeams recording_seams() {
        ui::AppSeams seams;
        seams.discover_printers = [this] { return printers; };
        seams.run_register = [this](const std::string& ip, const std::string& id, const std::string& pw,
                                    const common::UserList& users, bool headful, common::UILogger& log) {
            calls.push_back({ip, id, pw, users, headful});
            run_behaviour(log);
        };
        seams.show_error = [this](const std::string& title, const std::string& text) {
            boxes.push_back({"error", title, text});
        };
        seams.show_info = [this](const std::string& title, const std::string& text) {
            boxes.push_back({"info", title, text});
        };
        return seams;
    }

    void open_window(ui::AppSeams seams) {
        app = std::make_unique<ui::App>(std::move(seams));
        app->show();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    void open_window() { open_window(recording_seams()); }

    void SetUp() override { open_window(); }

    QPushButton* button(const char* text) const {
        for (QPushButton* b : app->findChildren<QPushButton*>())
            if (b->text() == q(text)) return b;
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }

    void click(const char* button_text) { QTest::mouseClick(button(button_text), Qt::LeftButton); }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Replaces what the entry holds by typing, as a user would: Hangul arrives from the input
    // method as committed text, since key events cannot carry it.
    static void type_into(QLineEdit* entry, const char* text) {
        QTest::mouseClick(entry, Qt::LeftButton);
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(entry, Qt::Key_Delete);
        const QString typed = QString::fromUtf8(text);
        for (const QChar c : typed) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(entry, QString(c));
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(c));
                QCoreApplication::sendEvent(entry, &event);
            }
        }
    }

    // Lets the event loop run until `done` holds, for at most five seconds.
    static bool wait_until(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    // Makes the window hold exactly these rows (name, e-mail), typed in.
    void fill_rows(const std::vector<std::pair<const char*, const char*>>& values) {
        while (app->rows.size() < values.size()) click("+ 추가");
        for (std::size_t i = 0; i < values.size(); ++i) {
            type_into(app->rows[i].name_var, values[i].first);
            type_into(app->rows[i].email_var, values[i].second);
        }
    }

    QStringList log_lines() const { return app->log_text->toPlainText().split(QLatin1Char('\n')); }

    // The log lines without their "[HH:MM:SS] " stamps.
    std::vector<std::string> log_messages() const {
        std::vector<std::string> out;
        for (const QString& line : log_lines()) out.push_back(line.mid(11).toStdString());
        return out;
    }
};

}  // namespace ui_test
