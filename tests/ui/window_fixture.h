#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_engine.h"
#include "support/log_message.h"
#include "ui/app.h"
#include "ui/console_pane.h"
#include "ui/result_label.h"
#include "ui/text_entry.h"
#include "ui/widget_names.h"
#include "ui/window_settings.h"

namespace ui_test {

namespace names = ui::widget_names;

struct Box {
    std::string kind;  // "error", "warning" or "info"
    std::string title;
    std::string text;
    bool operator==(const Box&) const = default;
};
inline void PrintTo(const Box& b, std::ostream* out) {
    *out << b.kind << " \"" << b.title << "\": " << b.text;
}

struct Question {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    std::string default_button;
    bool operator==(const Question&) const = default;
};
inline void PrintTo(const Question& q, std::ostream* out) {
    *out << "\"" << q.title << "\": " << q.text << " [default " << q.default_button << "]";
}

inline QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The tool tip as a person reads it: the characters it shows, whatever markup carries them.
inline std::string shown_tool_tip(const QWidget& widget) {
    QTextDocument document;
    document.setHtml(widget.toolTip());
    return document.toPlainText().toStdString();
}

// The rows' (name, e-mail) texts, in order.
using Rows = std::vector<std::pair<std::string, std::string>>;
inline Rows row_texts(const ui::App& app) {
    Rows out;
    for (const ui::RecipientRow& row : app.rows())
        out.emplace_back(row.name_var->text().toStdString(), row.email_var->text().toStdString());
    return out;
}

// A click as a press and a release posted into Qt's own event queue, delivered whenever the window
// next takes events. It never passes through the window system's event source (the X11 one holds
// input it was told to skip): real_input_test.cpp clicks through the X server.
inline void post_click(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, at, global, Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
    }
}

// A shown window whose printer list, registration and message boxes the test controls.
class WindowTest : public testing::Test {
protected:
    std::vector<std::string> printers;  // what discovery finds
    std::vector<Box> boxes;
    // What the window asked the engine for, in turn.
    std::vector<automation::RunRequest> requests;
    // What the engine does when asked; by default every entry is stored at once.
    std::function<automation::RunReport(const RunContext&)> run_behaviour = [](const RunContext& run) {
        return fake_engine(run);
    };
    std::vector<Question> questions;
    std::deque<std::string> answers;            // the buttons pressed, in turn
    std::string csv_file;                       // what the file dialog gives
    std::string receipt_file;                   // what the save dialog gives
    std::vector<std::string> receipt_names;     // the names it offered
    std::string diagnostic_file;                // what "진단 정보 저장…"'s save dialog gives
    std::vector<std::string> diagnostic_names;  // the names it offered
    // What the "프린터 선택" dialog gives; what it was offered and had ticked.
    std::optional<std::vector<std::string>> printer_choice;
    std::vector<std::string> printers_offered;
    std::vector<std::string> printers_ticked;
    // Whether the window keeps its choices in the user's settings, as the program does (a test
    // that sets it has a SettingsFolder of its own); otherwise it keeps them nowhere.
    bool keep_settings = false;
    std::unique_ptr<ui::App> app;

    // Seams that record what the window shows and asks for.
    ui::AppSeams recording_seams() {
        ui::AppSeams seams;
        seams.discover_printers = [this] { return printers; };
        seams.engine = [this](const automation::RunRequest& request, common::UILogger& log) {
            requests.push_back(request);
            return run_behaviour({request, log});
        };
        seams.show_error = [this](const std::string& title, const std::string& text) {
            boxes.push_back({"error", title, text});
        };
        seams.show_warning = [this](const std::string& title, const std::string& text) {
            boxes.push_back({"warning", title, text});
        };
        seams.show_info = [this](const std::string& title, const std::string& text) {
            boxes.push_back({"info", title, text});
        };
        seams.ask = [this](const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, const std::string& default_button) {
            questions.push_back({title, text, buttons, default_button});
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << text;
                return buttons.back();
            }
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        };
        seams.choose_csv_file = [this] { return csv_file; };
        seams.choose_receipt_file = [this](const std::string& default_name) {
            receipt_names.push_back(default_name);
            return receipt_file;
        };
        seams.choose_diagnostic_file = [this](const std::string& default_name) {
            diagnostic_names.push_back(default_name);
            return diagnostic_file;
        };
        seams.choose_printers = [this](const std::vector<std::string>& offered,
                                       const std::vector<std::string>& ticked) {
            printers_offered = offered;
            printers_ticked = ticked;
            return printer_choice;
        };
        return seams;
    }

    void open_window(ui::AppSeams seams) {
        app = std::make_unique<ui::App>(std::move(seams), keep_settings ? ui::user_settings() : nullptr);
        app->show();
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    void open_window() { open_window(recording_seams()); }

    void SetUp() override { open_window(); }

    // A control of the window by its object name (ui::widget_names).
    template <typename Widget = QPushButton>
    Widget* find(const char* name) const {
        auto* found = app->findChild<Widget*>(QString::fromUtf8(name));
        if (!found) ADD_FAILURE() << "no control " << name;
        return found;
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QProgressBar* progress_bar() const { return find<QProgressBar>(names::progress_bar); }
    QCheckBox* keep_going() const { return find<QCheckBox>(names::keep_going_var); }
    QWidget* inner() const { return find<QWidget>(names::inner); }

    void click(const char* button_name) { QTest::mouseClick(button(button_name), Qt::LeftButton); }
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

    // Runs again, every entry stored this time, answering the question about the rows stored
    // already with `answer`.
    void run_again_answering(const char* answer) {
        boxes.clear();
        run_behaviour = [](const RunContext& run) { return fake_engine(run); };
        answers = {answer};
        click(names::run_button);
    }

    // The second printer refuses the login; what its browser showed comes with its outcome.
    void second_printer_refuses() {
        run_behaviour = [](const RunContext& run) {
            automation::RunReport report =
                fake_engine(run, {.login = [](std::size_t p) {
                                if (p == 1) throw std::runtime_error("로그인하지 못했습니다");
                            }});
            report.printers[1].diagnostic = automation::Diagnostic{.printer = run.request.printers[1],
                                                                   .failure = "로그인하지 못했습니다"};
            return report;
        };
    }

    // Lets the event loop run until `done` holds, for at most five seconds.
    static bool wait_until(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    // Makes the window hold exactly these rows (name, e-mail), typed in.
    void fill_rows(const std::vector<std::pair<const char*, const char*>>& values) {
        while (app->rows().size() < values.size()) click(names::add_button);
        for (std::size_t i = 0; i < values.size(); ++i) {
            type_into(app->rows()[i].name_var, values[i].first);
            type_into(app->rows()[i].email_var, values[i].second);
        }
    }

    // The rows' results as shown, "" for none.
    std::vector<std::string> results() const {
        std::vector<std::string> out;
        for (const ui::RecipientRow& row : app->rows()) out.push_back(row.result_label->text().toStdString());
        return out;
    }

    QStringList log_lines() const { return app->log_text()->toPlainText().split(QLatin1Char('\n')); }

    // The log lines without their "[HH:MM:SS] " stamps.
    std::vector<std::string> log_messages() const {
        std::vector<std::string> out;
        for (const QString& line : log_lines()) out.push_back(test_support::log_message(line.toStdString()));
        return out;
    }
};

}  // namespace ui_test
