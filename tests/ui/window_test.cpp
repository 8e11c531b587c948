/*
 * Checks the main window through the WindowTest fixture. It covers what the window shows at start,
 * which discovered printer addresses it offers, and how a chosen printer survives a refresh. It
 * also covers how recipient rows are added, removed, renumbered and read back, how space is shared
 * on resize, and what a screen reader and the Tab key meet. Tests act by clicks and key presses,
 * then read widgets, log lines and the recorded run requests. Tests that set printers call
 * open_window again, or skip the opening in SetUp, so the list is in place before the window reads
 * it.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "support/named_case.h"
#include "ui/printer_picker.h"
#include "window_fixture.h"

#ifdef _WIN32
#include "support/environment.h"
#endif

namespace ui_test {
namespace {

// Reads each row's number label, in row order, so renumbering after a removal can be compared.
std::vector<std::string> row_numbers(const ui::App& app) {
    std::vector<std::string> out;
    for (const ui::RecipientRow& row : app.rows()) out.push_back(row.idx_label->text().toStdString());
    return out;
}

TEST_F(WindowTest, StartsWithTheFallbackPrinterChosenAndLogged) {
    EXPECT_EQ(app->windowTitle(), q("Ricoh 이메일 스캔 주소록 등록기 (다중)"));
    // Under Wine the offscreen platform finds none of the system's fonts and lays the window out in
    // a far wider fallback; there the real window's size is checked on the windows platform.
    bool system_fonts = true;
#ifdef _WIN32
    system_fonts = !test_support::running_under_wine();
#endif
    if (system_fonts) {
        EXPECT_EQ(app->size(), QSize(960, 700));
    }
    // When discovery yields nothing (compare the "none" refresh case), the fallback address is the
    // only entry and is chosen.
    ASSERT_EQ(app->ip_var()->count(), 1);
    EXPECT_EQ(app->ip_var()->itemText(0).toStdString(), ui::fallback_printer_ip);
    EXPECT_EQ(app->chosen_printers(), QStringList{ui::fallback_printer_ip});

    const QStringList lines = log_lines();
    ASSERT_EQ(lines.size(), 1);
    // One line: a [HH:MM:SS] timestamp, then the loaded list. The dots of the address are escaped
    // so they match only dots.
    EXPECT_TRUE(QRegularExpression(q("^\\[\\d\\d:\\d\\d:\\d\\d\\] IP 목록 로드: 192\\.168\\.0\\.100$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();

    EXPECT_EQ(app->admin_id_var()->text(), q("admin"));
    EXPECT_EQ(app->admin_pw_var()->text(), QString());
    EXPECT_TRUE(app->headful_var()->isChecked());
    EXPECT_EQ(row_numbers(*app), std::vector<std::string>{"1"});
    EXPECT_FALSE(app->rows()[0].sel_var->isChecked());
}

// The drawn sizes, not one picture scaled: a taskbar's 16 px and the Alt+Tab list's 256 px.
TEST_F(WindowTest, CarriesTheProgramsIconAtEachDrawnSize) {
    const QIcon icon = app->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Each size must be present as drawn, so the icon is not one picture scaled to every size.
    for (const int side : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    ASSERT_EQ(small.size(), QSize(16, 16));
    // Drawn, not blank: some pixels are transparent (the corners) and some are not.
    EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0);
    // The centre pixel (8, 8) must be opaque, while the corner tested above is transparent.
    EXPECT_EQ(small.pixelColor(8, 8).alpha(), 255);
}

TEST_F(WindowTest, StartsWithTheDiscoveredPrintersAndTheFirstChosen) {
    printers = {"10.0.0.7", "10.0.0.9"};
    open_window();
    // Of the discovered printers, only the first is chosen at start.
    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.0.7"});
    EXPECT_EQ(log_messages(), std::vector<std::string>{"IP 목록 로드: 10.0.0.7, 10.0.0.9"});
}

// A port's address the typed-address check refuses is not offered: a leading zero would be read
// as octal, and the password sent to another host.
TEST_F(WindowTest, PortAddressesThatWouldNotBeTakenTypedAreNotOffered) {
    printers = {"10.0.0.7", "192.168.010.005", "300.1.1.1"};
    open_window();
    QStringList choices;
    for (int i = 0; i < app->ip_var()->count(); ++i) choices << app->ip_var()->itemText(i);
    EXPECT_EQ(choices, QStringList{"10.0.0.7"});
    // Each skipped address gets one warning with its reason, logged before the line listing what
    // was loaded.
    EXPECT_EQ(log_messages(),
              (std::vector<std::string>{
                  "주의: 프린터 포트 주소를 건너뜀: 192.168.010.005 (앞에 0이 붙은 숫자(8진수로 읽힘))",
                  "주의: 프린터 포트 주소를 건너뜀: 300.1.1.1 (255보다 큰 숫자)", "IP 목록 로드: 10.0.0.7"}));
}

// One refresh case: the list discovery gives on refresh, the drop-down entries expected after it,
// and the last log line.
struct RefreshCase : test_support::NamedCase {
    std::vector<std::string> second_list;
    std::vector<std::string> expected_choices;
    std::string expected_log;
};

// SetUp is empty, so no window is opened before the test sets the first printer list itself.
class RefreshTest : public WindowTest, public testing::WithParamInterface<RefreshCase> {
    void SetUp() override {}
};

TEST_P(RefreshTest, RefreshKeepsTheChoiceMade) {
    printers = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    open_window();
    // Down moves the drop-down from the first address to the second, which becomes the chosen
    // printer.
    QTest::keyClick(app->ip_var(), Qt::Key_Down);  // the user picks the second printer
    ASSERT_EQ(app->chosen_printers(), QStringList{"10.0.0.2"});

    printers = GetParam().second_list;
    click(names::refresh_button);

    QStringList choices;
    for (int i = 0; i < app->ip_var()->count(); ++i) choices << app->ip_var()->itemText(i);
    QStringList expected;
    for (const std::string& ip : GetParam().expected_choices) expected << QString::fromStdString(ip);
    EXPECT_EQ(choices, expected);
    EXPECT_EQ(app->chosen_printers(), QStringList{"10.0.0.2"});
    EXPECT_EQ(log_messages().back(), GetParam().expected_log);

    // The run goes to the printer kept.
    fill_rows({{"Kim", "kim@example.com"}});
    click(names::run_button);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].printers, std::vector<std::string>{"10.0.0.2"});
}

INSTANTIATE_TEST_SUITE_P(Lists, RefreshTest,
                         testing::Values(RefreshCase{"same",
                                                     {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                                                     {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                                                     "IP 목록 로드: 10.0.0.1, 10.0.0.2, 10.0.0.3"},
                                         RefreshCase{"gone",
                                                     {"10.0.0.3", "10.0.0.4"},
                                                     {"10.0.0.3", "10.0.0.4"},
                                                     "IP 목록 로드: 10.0.0.3, 10.0.0.4"},
                                         RefreshCase{
                                             "none", {}, {"192.168.0.100"}, "IP 목록 로드: 192.168.0.100"}),
                         test_support::case_name);

// Removing every ticked row keeps the last one rather than leaving the list empty.
TEST_F(WindowTest, DeletingEveryRowLeavesTheLastOneTickedAndNumberedOne) {
    fill_rows({{"a", "a@x"}, {"b", "b@x"}, {"c", "c@x"}});
    for (const ui::RecipientRow& row : app->rows()) click(row.sel_var);
    click(names::remove_button);

    ASSERT_EQ(app->rows().size(), 1u);
    // The surviving row is c, now numbered 1 and still ticked.
    EXPECT_EQ(row_texts(*app), (Rows{{"c", "c@x"}}));
    EXPECT_EQ(row_numbers(*app), std::vector<std::string>{"1"});
    EXPECT_TRUE(app->rows()[0].sel_var->isChecked());
    // Two entries remain: the name and e-mail of the one row. The removed rows' widgets are gone
    // from the list, not merely hidden.
    EXPECT_EQ(inner()->findChildren<ui::TextEntry*>().size(), 2u);  // the others' entries are gone
}

TEST_F(WindowTest, DeletingRowsOneAndThreeKeepsRowTwoAsNumberOne) {
    fill_rows({{"a", "a@x"}, {"b", "b@x"}, {"c", "c@x"}});
    click(app->rows()[0].sel_var);
    click(app->rows()[2].sel_var);
    click(names::remove_button);

    EXPECT_EQ(row_texts(*app), (Rows{{"b", "b@x"}}));
    EXPECT_EQ(row_numbers(*app), std::vector<std::string>{"1"});
    EXPECT_FALSE(app->rows()[0].sel_var->isChecked());
    // Accessible names follow the new number, so row b is announced as row 1.
    EXPECT_EQ(app->rows()[0].name_var->accessibleName(), q("이름 1"));
}

TEST_F(WindowTest, AddedRowsAreNumberedInOrderAndDeletingNothingKeepsThem) {
    click(names::add_button);
    click(names::add_button);
    EXPECT_EQ(row_numbers(*app), (std::vector<std::string>{"1", "2", "3"}));
    // With no row ticked, removing changes nothing.
    click(names::remove_button);
    EXPECT_EQ(row_numbers(*app), (std::vector<std::string>{"1", "2", "3"}));
}

// Entries are trimmed, including the ideographic space U+3000 and the no-break space U+00A0. A row
// empty after trimming is skipped. A row with only a name or only an e-mail is kept, in its
// original order.
TEST_F(WindowTest, CollectsTrimmedEntriesAndSkipsEmptyRows) {
    fill_rows(
        {{"  Kim Minsu ", "  kim@example.com  "},
         {"", ""},
         {"   ", "  "},
         {"Lee", ""},
         {"", "park@example.com"},
         {"\u3000김민수\u00A0", " min@example.com\u3000"},  // spaces a Korean keyboard or a paste brings
         {"\u3000", "\u00A0"}});
    const common::UserList expected{{"Kim Minsu", "kim@example.com"},
                                    {"Lee", ""},
                                    {"", "park@example.com"},
                                    {"김민수", "min@example.com"}};
    const common::UserList users = app->collect_users();
    ASSERT_EQ(users.size(), expected.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        EXPECT_EQ(users[i].name, expected[i].name) << i;
        EXPECT_EQ(users[i].email, expected[i].email) << i;
    }
}

TEST_F(WindowTest, PasswordEntryShowsOneStarPerCharacter) {
    type_into(app->admin_pw_var(), "s3cr3t!");
    EXPECT_EQ(app->admin_pw_var()->text(), q("s3cr3t!"));
    // Seven characters give seven stars. The text itself is kept unchanged.
    EXPECT_EQ(app->admin_pw_var()->displayText(), q("*******"));
}

TEST_F(WindowTest, GrowingTheWindowGrowsTheConsoleNotTheList) {
    QApplication::processEvents();
    const int list_height = app->canvas()->height();
    const int console_height = app->log_text()->height();
    // The recipient list starts at a fixed 230 px. The console gets at least the height it asks
    // for.
    EXPECT_EQ(list_height, 230);
    EXPECT_GE(console_height, app->log_text()->sizeHint().height());

    app->resize(1280, 1000);
    QApplication::processEvents();
    EXPECT_EQ(app->canvas()->height(), list_height);
    // All 300 pixels, and more where the wider window lets the top bar's wrapped label unwrap
    // (fonts wider than the Linux build's, as under Wine).
    EXPECT_GE(app->log_text()->height(), console_height + 300);
    EXPECT_GT(app->log_text()->width(), 1200);
}

// The header labels stand over their columns, whatever the window's width.
class HeaderTest : public WindowTest, public testing::WithParamInterface<int> {};

TEST_P(HeaderTest, LabelsStandOverTheirColumns) {
    app->resize(GetParam(), 700);
    QApplication::processEvents();
    const ui::RecipientRow& row = app->rows()[0];
    const std::pair<const char*, QWidget*> columns[] = {{"선택", row.sel_var},
                                                        {"#", row.idx_label},
                                                        {"이름", row.name_var},
                                                        {"이메일", row.email_var},
                                                        {"결과", row.result_label}};
    for (const auto& [text, cell] : columns) {
        // Searches every label inside the list for this header's text. If several match, the last
        // one found is used.
        const QLabel* header = nullptr;
        for (const QLabel* label : inner()->findChildren<QLabel*>())
            if (label->text() == q(text)) header = label;
        ASSERT_NE(header, nullptr) << text;
        const QRect above(header->mapTo(inner(), QPoint(0, 0)), header->size());
        const QRect below(cell->mapTo(inner(), QPoint(0, 0)), cell->size());
        // The left edges and widths must match, and the header must end above the cell's top.
        EXPECT_EQ(above.left(), below.left()) << text;
        EXPECT_EQ(above.width(), below.width()) << text;
        EXPECT_LT(above.bottom(), below.top()) << text;
    }
}

// Narrow, default and wide widths. Each case is named by its width.
INSTANTIATE_TEST_SUITE_P(Widths, HeaderTest, testing::Values(480, 960, 1600),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_F(WindowTest, ConsoleFollowsTheNewestLine) {
    // Eighty lines are more than the console shows at once, so the scroll bar gets a range.
    for (int i = 0; i < 80; ++i) app->logger().log("STEP: line " + std::to_string(i));
    QScrollBar* bar = app->log_text()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The console is scrolled to the end after the last line.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(log_lines().back().endsWith(q("STEP: line 79")));
    EXPECT_TRUE(app->log_text()->isReadOnly());
}

TEST_F(WindowTest, ManyRowsScrollInsideTheListArea) {
    // Twelve adds give thirteen rows, more than the 230 px list area shows.
    for (int i = 0; i < 12; ++i) click(names::add_button);
    QApplication::processEvents();
    EXPECT_EQ(app->canvas()->height(), 230);
    EXPECT_GT(app->canvas()->verticalScrollBar()->maximum(), 0);
    const QWidget* viewport = app->canvas()->viewport();
    const auto in_view = [viewport](const QWidget* w) {
        return QRect(QPoint(0, 0), viewport->size())
            .contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
    };
    const ui::RecipientRow& last = app->rows().back();
    // Before any Tab, the last row's check box lies outside the viewport.
    EXPECT_FALSE(in_view(last.sel_var));

    // Tabbing into the last row brings it into view.
    app->rows()[app->rows().size() - 2].email_var->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), last.sel_var);
    EXPECT_TRUE(in_view(last.sel_var));
}

// Every input of the window in the order of the layout, as a screen reader names them. Outside a
// run "중지" is disabled, and so is "결과 저장" before a first run: Tab passes them by.
std::vector<std::string> expected_inputs(int rows, bool with_disabled = true) {
    std::vector<std::string> names{"프린터 IP", "IP 새로고침", "프린터 선택…", "관리자 ID", "관리자 PW"};
    // "결과 저장" and "진단 정보 저장…" come after the admin fields. They are left out of the Tab stops
    // while disabled.
    if (with_disabled) names.insert(names.end(), {"결과 저장", "진단 정보 저장…"});
    names.insert(names.end(), {"CSV 불러오기", "+ 추가", "선택행 삭제"});
    // Each row contributes its check box, name and e-mail, named with the row's current number.
    for (int n = 1; n <= rows; ++n) {
        const std::string k = std::to_string(n);
        names.insert(names.end(), {"선택 " + k, "이름 " + k, "이메일 " + k});
    }
    names.insert(names.end(), {"콘솔", "브라우저 표시(Headful)", "실패해도 계속"});
    // "중지" is disabled outside a run, so it is listed only for the accessibility tree.
    if (with_disabled) names.push_back("중지");
    names.insert(names.end(), {"연결 확인", "실행(등록 시작)"});
    return names;
}

// Only combo boxes, editable text, check boxes and push buttons count as inputs. Labels and
// containers are walked through, not listed.
bool is_input(QAccessible::Role role) {
    switch (role) {
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::CheckBox:
        case QAccessible::PushButton:
            return true;
        default:
            return false;
    }
}

// Qt names a drop-down after its value on Linux and lets its label relation carry what it is for;
// elsewhere the name is its accessible name.
std::string accessible_name(QAccessibleInterface* node) {
#ifdef Q_OS_UNIX
    // On Unix the drop-down's name is its value, so its one label relation is checked. The
    // widget's accessible name is then used in its place.
    if (node->role() == QAccessible::ComboBox) {
        const auto labels = node->relations(QAccessible::Label);
        EXPECT_EQ(labels.size(), 1);
        if (!labels.isEmpty()) {
            EXPECT_EQ(labels[0].first->text(QAccessible::Name), q("프린터 IP (설치된 포트에서 자동 수집)"));
        }
        return qobject_cast<QWidget*>(node->object())->accessibleName().toStdString();
    }
#endif
    return node->text(QAccessible::Name).toStdString();
}

void collect_inputs(QAccessibleInterface* node, std::vector<std::string>& names) {
    // Invisible nodes and their whole subtrees are skipped, so hidden widgets never appear in the
    // list.
    if (node == nullptr || node->state().invisible) return;
    if (is_input(node->role())) {
        names.push_back(accessible_name(node));
        // An input's own children are not visited, so a combo box's inner parts are not listed as
        // separate inputs.
        return;
    }
    // Depth-first in child order, which gives the layout's order.
    for (int i = 0; i < node->childCount(); ++i) collect_inputs(node->child(i), names);
}

TEST_F(WindowTest, EveryInputHasAnAccessibleNameAndTabFollowsTheLayout) {
    click(names::add_button);
    click(names::add_button);
    click(app->rows()[0].sel_var);
    // Removing row 1 leaves two rows renumbered 1 and 2, so the expected names are those of two
    // rows.
    click(names::remove_button);  // rows renumbered: the names follow
    ASSERT_EQ(app->rows().size(), 2u);

    std::vector<std::string> names;
    collect_inputs(QAccessible::queryAccessibleInterface(app.get()), names);
    EXPECT_EQ(names, expected_inputs(2));

    std::vector<std::string> tabbed;
    app->ip_var()->setFocus(Qt::TabFocusReason);
    const std::vector<std::string> tab_stops = expected_inputs(2, false);
    // One Tab per enabled stop. Disabled buttons must be skipped, or the sequence shifts.
    for (std::size_t i = 0; i < tab_stops.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        tabbed.push_back(accessible_name(QAccessible::queryAccessibleInterface(focus)));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(tabbed, tab_stops);
    // After the last stop, Tab wraps round to the printer drop-down.
    EXPECT_EQ(QApplication::focusWidget(), app->ip_var());  // and round again
}

TEST_F(WindowTest, EveryControlHasAnObjectName) {
    click(names::add_button);
    std::vector<std::string> unnamed;
    for (QWidget* widget : app->findChildren<QWidget*>()) {
        // Buttons, line edits, combo boxes, the progress bar, the console and result labels all
        // count as controls that need an object name.
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QProgressBar*>(widget) ||
                             qobject_cast<QPlainTextEdit*>(widget) || dynamic_cast<ui::ResultLabel*>(widget);
        if (control && widget->objectName().isEmpty()) unnamed.push_back(widget->metaObject()->className());
    }
    EXPECT_TRUE(unnamed.empty()) << testing::PrintToString(unnamed);
    // After one add there are two rows, so exactly two widgets carry the name entry's object name.
    EXPECT_EQ(app->findChildren<QWidget*>(QString::fromUtf8(names::name_var)).size(), 2);
}

}  // namespace
}  // namespace ui_test
