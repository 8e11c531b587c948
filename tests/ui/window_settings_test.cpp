// What the window keeps of the administrator's choices between starts, in settings of the test's
// own: each choice back, the password and the rows never kept, the file dialogs opening where
// they were last used, a damaged value dropped with one line in the log.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/outside_text.h"
#include "common/text.h"
#include "settings_folder.h"
#include "support/environment.h"
#include "support/named_case.h"
#include "user_list/printer_address.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

namespace keys = ui::settings_keys;

const std::string password = "S3cr3t-Pw!비밀번호";

// Tells whether checks that rest on the offscreen platform's layout (window size, position, the
// single log line) can be asserted. On Windows this is false only under Wine. Everywhere else it
// is always true.
bool offscreen_lays_out_as_on_linux() {
#ifdef _WIN32
    // Under Wine the offscreen platform finds none of the system's fonts and lays the window out
    // far wider than its screen (see window_test.cpp).
    return !test_support::running_under_wine();
#else
    return true;
#endif
}

// Both sides of a folder comparison go through canonicalFilePath, so a link or relative part in
// the temporary folder cannot make equal folders differ. For a folder that does not exist,
// canonicalFilePath gives an empty string.
QString canonical_folder(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }
// Converts the path with test_support::utf8 and then QString::fromStdString, which reads UTF-8, so
// the Hangul folder names reach Qt intact before they are canonicalised.
QString canonical_folder(const std::filesystem::path& folder) {
    return canonical_folder(QString::fromStdString(test_support::utf8(folder)));
}

// The folder the system's file dialog that `press` opens starts in; the dialog is then cancelled.
QString folder_of_dialog(const std::function<void()>& press) {
    // Stays empty unless a visible QFileDialog was found while press() ran. An empty result then
    // fails the caller's comparison against an existing folder.
    QString folder;
    QTimer look;
    // Each timeout scans every top-level widget for a visible file dialog. Hidden or non-dialog
    // widgets are passed over.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible()) continue;
            // Canonicalised like the expected folder, so only the real location is compared.
            folder = canonical_folder(dialog->directory().absolutePath());
            // Polling stops first. Rejecting the dialog then cancels it, so press() can return.
            // Without the reject the test would wait in the dialog for good.
            look.stop();
            dialog->reject();
        }
    });
    // Started before press() and polling every 20 ms, so its timeouts fire from the dialog's own
    // event loop while press() is still blocked on the dialog.
    look.start(20);
    press();
    return folder;
}

// Fixture whose windows read and write the test's own settings. It also has a temporary folder for
// the files the file dialogs are pointed at.
class KeptChoicesTest : public WindowTest {
protected:
    SettingsFolder settings;
    platform::TempDir files{"kept-choices-"};

    // Two discovered printers, with keep_settings set before open_window. The first window
    // therefore already starts on, and keeps to, this test's settings.
    void SetUp() override {
        printers = {"10.0.0.1", "10.0.0.2"};
        keep_settings = true;
        open_window();
    }
    // Destroys the window while settings and files still exist. Left to the destructors, these
    // members of the derived fixture would be destroyed before the base fixture's app.
    void TearDown() override { app.reset(); }

    // Closes the window as a person does and starts the program again.
    void restart(ui::AppSeams seams) {
        // close() returns true only if the window really closed, so the window's own close path
        // ran before the new window reads what was kept.
        ASSERT_TRUE(app->close());
        app.reset();
        // Boxes shown by the old window are dropped, so a later boxes.empty() speaks only of the
        // new window.
        boxes.clear();
        open_window(std::move(seams));
    }
    void restart() { restart(recording_seams()); }

    // Creates the named folder under the temporary folder and returns its path. The name is
    // converted from UTF-8 so Hangul names work. Calling it again for an existing folder is not an
    // error.
    std::filesystem::path folder(const char* name) const {
        const std::filesystem::path made = files.path() / common::utf8_to_path(name);
        std::filesystem::create_directories(made);
        return made;
    }

    // Starts the program again on settings that no window wrote: the window before it is gone
    // without keeping its own (as a killed program is).
    void start_on(const std::function<void()>& damage) {
        // The old window is destroyed before damage() runs, so whatever damage() writes is what
        // the next window reads.
        app.reset();
        damage();
        open_window();
    }
};

// Every kept choice is set in one session. After a restart, each choice is read back, then used in
// a run. Finally the settings files are searched for what must never be kept.
TEST_F(KeptChoicesTest, EachChoiceComesBackButThePasswordAndTheRows) {
    type_into(app->admin_id_var(), "운영-admin7");
    type_into(app->admin_pw_var(), password.c_str());
    printer_choice = std::vector<std::string>{"10.0.0.2", "10.0.9.9"};  // the second one typed in
    click(names::choose_printers_button);
    click(keep_going());
    click(app->headful_var());
    app->resize(640, 480);
    app->move(30, 40);
    // Read back after resize and move, so the comparison after restart uses what the platform
    // actually applied.
    const QSize size = app->size();
    const QPoint place = app->pos();
    fill_rows({{"홍길동", "hong@example.com"}});
    click(names::run_button);
    ASSERT_EQ(requests.size(), 1u);
    // With the second printer refusing, the check makes the second recorded request. The assertion
    // below shows the admin ID is already kept at that point, not only at close.
    second_printer_refuses();
    click(names::check_button);
    ASSERT_EQ(requests.size(), 2u);
    // Kept as the check started, before any close (a program killed then keeps them too).
    EXPECT_EQ(ui::user_settings()->value(keys::admin_id).toString(), q("운영-admin7"));

    restart();

    EXPECT_EQ(app->admin_id_var()->text(), q("운영-admin7"));
    EXPECT_EQ(app->admin_pw_var()->text(), QString());
    EXPECT_EQ(app->chosen_printers(), (QStringList{"10.0.0.2", "10.0.9.9"}));
    EXPECT_EQ(app->ip_var()->placeholderText(), q("10.0.0.2 외 1대"));
    EXPECT_TRUE(keep_going()->isChecked());
    EXPECT_FALSE(app->headful_var()->isChecked());
    // A single log line also shows that restoring the kept values logged no warning.
    if (offscreen_lays_out_as_on_linux()) {
        EXPECT_EQ(app->size(), size);
        EXPECT_EQ(app->pos(), place);
        EXPECT_EQ(log_messages(), std::vector<std::string>{"IP 목록 로드: 10.0.0.1, 10.0.0.2"});
    }
    // One empty row, as in a new window, so no recipient was kept.
    EXPECT_EQ(row_texts(*app), (Rows{{"", ""}}));
    EXPECT_TRUE(boxes.empty());
    // The next run is the same run.
    fill_rows({{"김철수", "kim@example.com"}});
    type_into(app->admin_pw_var(), "pw");
    click(names::run_button);
    // The third request carries the restored printers, admin ID and both check boxes. Only the
    // password was typed again.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].printers, (std::vector<std::string>{"10.0.0.2", "10.0.9.9"}));
    EXPECT_EQ(requests[2].admin_id, "운영-admin7");
    EXPECT_TRUE(requests[2].keep_going);
    EXPECT_FALSE(requests[2].headful);

    // The file must exist, so the search below covers written settings rather than an empty
    // folder. No file under the settings folder may hold the password, the name or the e-mail.
    ASSERT_TRUE(std::filesystem::exists(settings.file()));
    for (const std::string& never_kept : {password, std::string("홍길동"), std::string("hong@example.com")})
        EXPECT_EQ(files_holding(settings.path(), never_kept), std::vector<std::filesystem::path>{})
            << never_kept;
}

TEST_F(KeptChoicesTest, TheFileDialogsOpenWhereTheyWereLastUsed) {
    const std::filesystem::path lists = folder("명단"), receipts = folder("결과 파일"),
                                diagnostics = folder("진단");
    // Written in binary so the bytes reach the file unchanged on every platform.
    std::ofstream(lists / "people.csv", std::ios::binary) << "이름,이메일\n홍길동,hong@example.com\n";
    csv_file = test_support::utf8(lists / "people.csv");
    click(names::csv_button);
    ASSERT_EQ(row_texts(*app), (Rows{{"홍길동", "hong@example.com"}}));
    click(names::run_button);
    receipt_file = test_support::utf8(receipts / "결과.csv");
    click(names::save_results_button);
    printer_choice = std::vector<std::string>{"10.0.0.1", "10.0.0.2"};
    click(names::choose_printers_button);
    second_printer_refuses();
    click(names::check_button);
    diagnostic_file = test_support::utf8(diagnostics / "진단.html");
    click(names::diagnostics_button);
    // The saved file proves the diagnostics save went through, so its folder counts as last used.
    ASSERT_TRUE(std::filesystem::exists(diagnostics / "진단.html"));

    // With the three choose_* seams cleared, the restarted window opens the system's file dialogs,
    // whose starting folder folder_of_dialog can read.
    ui::AppSeams system_dialogs = recording_seams();
    system_dialogs.choose_csv_file = nullptr;
    system_dialogs.choose_receipt_file = nullptr;
    system_dialogs.choose_diagnostic_file = nullptr;
    restart(std::move(system_dialogs));

    EXPECT_EQ(folder_of_dialog([this] { click(names::csv_button); }), canonical_folder(lists));
    // "결과 저장" is disabled before a first run, so a run is made before its dialog can be opened.
    fill_rows({{"Kim", "kim@example.com"}});
    click(names::run_button);
    EXPECT_EQ(folder_of_dialog([this] { click(names::save_results_button); }), canonical_folder(receipts));
    second_printer_refuses();
    boxes.clear();
    click(names::check_button);
    EXPECT_EQ(folder_of_dialog([this] { click(names::diagnostics_button); }), canonical_folder(diagnostics));
}

// A kept printer that is no longer among the discovered ports stays chosen. It is offered after
// them.
TEST_F(KeptChoicesTest, APrinterNoLongerAmongThePortsStaysOfferedAsTypedIn) {
    app->ip_var()->setFocus();
    QTest::keyClick(app->ip_var(), Qt::Key_Down);
    ASSERT_EQ(app->chosen_printers(), QStringList{"10.0.0.2"});

    printers = {"10.0.0.1"};
    restart();

    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.0.2"});
    EXPECT_EQ(app->ip_var()->currentText(), q("10.0.0.2"));
    // The one discovered port comes first; the kept address is added after it at index 1.
    ASSERT_EQ(app->ip_var()->count(), 2);
    EXPECT_EQ(app->ip_var()->itemText(1), q("10.0.0.2"));
    // The picker is opened with no choice prepared. The check is on printers_offered: the
    // discovered port, then the kept address.
    printer_choice.reset();
    click(names::choose_printers_button);
    EXPECT_EQ(printers_offered, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(KeptChoicesTest, AMaximizedWindowComesBackMaximized) {
    app->showMaximized();
    // The platform may report the maximized state only after it processes the change, so the test
    // waits for it rather than reading it at once.
    ASSERT_TRUE(wait_until([this] { return app->isMaximized(); }));

    restart();

    EXPECT_TRUE(app->isMaximized());
    EXPECT_TRUE(boxes.empty());
}

// A file no window wrote: whatever it holds, the window starts, says nothing in a box, and takes
// none of it that fails a check.
TEST_F(KeptChoicesTest, AFileOfGarbageStartsTheWindowAsNew) {
    // The settings file is written directly, with no window running, so none of its values passed
    // the window's own checks.
    start_on([this] {
        std::filesystem::create_directories(settings.file().parent_path());
        std::ofstream(settings.file(), std::ios::binary)
            << "[General]\nsize=@Size(1 2 3\nheadful=@Variant(\\0\\0\\0\\x7f)\n\xff\xfe\x01[[=\n"
               "admin_id=@ByteArray(\\0)\nprinters=@Point(1 2)\nposition=@Rect(1 2 3 4)\n";
    });

    EXPECT_TRUE(boxes.empty());
    // Every value falls back to a new window's default: "admin", headful ticked, keep-going
    // unticked, and the first discovered printer.
    EXPECT_EQ(app->admin_id_var()->text(), q("admin"));
    EXPECT_TRUE(app->headful_var()->isChecked());
    EXPECT_FALSE(keep_going()->isChecked());
    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.0.1"});
    const std::vector<std::string> messages = log_messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "IP 목록 로드: 10.0.0.1, 10.0.0.2");
    // However many warnings the file produced, each line after the printer list must be a
    // dropped-setting warning. The first line is always the printer list.
    for (std::size_t i = 1; i < messages.size(); ++i)
        EXPECT_TRUE(messages[i].starts_with("주의: 저장된 설정을 ")) << messages[i];
}

// ---- one damaged value ------------------------------------------------------------------------

struct DamagedCase : test_support::NamedCase {
    // The settings key that is damaged; every other key is left unset.
    const char* key;
    // Stored as is through QSettings, so its type can differ from what the window expects.
    QVariant value;
    // The one line that drops it; "{screen}" stands for the screen's size.
    std::string line;
    // Defaults to the first discovered printer. Cases where one address of a list is dropped
    // expect the other to stay chosen.
    QStringList printers{"10.0.0.1"};  // the printers chosen at start
};

class DamagedValue : public KeptChoicesTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedValue, IsDroppedWithOneLine) {
    const DamagedCase& c = GetParam();
    // Written through ui::user_settings() after the old window is gone, so the new window starts
    // on exactly this value.
    start_on([&c] { ui::user_settings()->setValue(c.key, c.value); });

    std::string line = c.line;
    // "{screen}" becomes the primary screen's available size. For a 1280x1024 area it becomes
    // "1280x1024". The 8 passed to replace is the length of "{screen}".
    if (const auto at = line.find("{screen}"); at != std::string::npos) {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        line.replace(at, 8, std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    }
    // Exactly two lines: the printer list, then the one line that drops the value. Any other
    // warning fails the case.
    EXPECT_EQ(log_messages(), (std::vector<std::string>{"IP 목록 로드: 10.0.0.1, 10.0.0.2", line}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app->admin_id_var()->text(), q("admin"));
    EXPECT_EQ(app->chosen_printers(), c.printers);
    EXPECT_FALSE(keep_going()->isChecked());
    EXPECT_TRUE(app->headful_var()->isChecked());
    EXPECT_FALSE(app->isMaximized());
    if (offscreen_lays_out_as_on_linux()) {
        // 960x700 is the size a new window starts with, as checked in window_test.cpp.
        EXPECT_EQ(app->size(), QSize(960, 700));
    }
}

#ifdef _WIN32
// Starts with a drive, so the path is absolute on Windows as well. Only the folder's absence is
// reported, not a relative path.
constexpr char gone_folder[] = "C:/없는/폴더";
#else
constexpr char gone_folder[] = "/없는/폴더";
#endif

std::string dropped(const std::string& what) { return "주의: 저장된 설정을 쓰지 않음: " + what; }
// Dereferences the problem user_list::printer_address_problem finds, so it must only be given
// addresses that check refuses. That gives the expected line for printer values.
std::string address_problem(const char* address) {
    return dropped("프린터: " + common::outside_text(*user_list::printer_address_problem(address)));
}

INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValue,
    testing::Values(
        DamagedCase{{"admin_id_with_controls"},
                    keys::admin_id,
                    QString::fromUtf8("ad\x1b[31mmin"),
                    dropped("관리자 ID: 비어 있거나 제어 문자가 든 값")},
        DamagedCase{{"admin_id_blank"},
                    keys::admin_id,
                    QStringLiteral("   "),
                    dropped("관리자 ID: 비어 있거나 제어 문자가 든 값")},
        DamagedCase{{"printer_in_octal"},
                    keys::printers,
                    QStringList{"10.0.0.2", "010.0.0.1"},
                    address_problem("010.0.0.1"),
                    {"10.0.0.2"}},
        DamagedCase{{"printer_with_controls"},
                    keys::printers,
                    QStringList{QString::fromUtf8("10.0.0.1\x1b[2J")},
                    address_problem("10.0.0.1\x1b[2J")},
        DamagedCase{{"printer_twice"},
                    keys::printers,
                    QStringList{"10.0.0.2", " 10.0.0.2"},
                    dropped("프린터: 두 번 적힌 주소 10.0.0.2"),
                    {"10.0.0.2"}},
        DamagedCase{{"printers_of_another_kind"},
                    keys::printers,
                    QPoint(1, 2),
                    dropped("프린터 ('QPoint'): 주소 목록이 아님")},
        DamagedCase{{"keep_going_in_words"},
                    keys::keep_going,
                    QStringLiteral("maybe"),
                    dropped("실패해도 계속 ('maybe'): true/false가 아님")},
        DamagedCase{{"headful_as_a_number"},
                    keys::headful,
                    3,
                    dropped("브라우저 표시(Headful) ('3'): true/false가 아님")},
        DamagedCase{{"maximized_in_words"},
                    keys::maximized,
                    QStringLiteral("yes"),
                    dropped("창 최대화 ('yes'): true/false가 아님")},
        DamagedCase{{"position_off_every_screen"},
                    keys::position,
                    QPoint(-5000, -5000),
                    dropped("창 위치 (-5000, -5000): 그 자리에 화면이 없음")},
        DamagedCase{{"position_in_words"},
                    keys::position,
                    QStringLiteral("garbage"),
                    dropped("창 위치 ('garbage'): 위치가 아님")},
        DamagedCase{{"size_larger_than_the_screen"},
                    keys::size,
                    QSize(5000, 4000),
                    dropped("창 크기 (5000x4000): 화면({screen})보다 큼")},
        DamagedCase{{"size_empty"}, keys::size, QSize(0, 700), dropped("창 크기 (0x700): 크기가 아님")},
        DamagedCase{{"csv_folder_gone"},
                    keys::csv_folder,
                    QString::fromUtf8(gone_folder),
                    dropped(std::string("'CSV 불러오기' 폴더 ('") + gone_folder + "'): 없는 폴더")},
        DamagedCase{{"results_folder_relative"},
                    keys::results_folder,
                    QStringLiteral("."),
                    dropped("'결과 저장' 폴더 ('.'): 절대 경로가 아님")}),
    test_support::case_name);

}  // namespace
}  // namespace ui_test
