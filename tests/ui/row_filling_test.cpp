// Many rows at once: cells pasted from a spreadsheet into an entry, and CSV files.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "support/invisible_characters.h"
#include "support/named_case.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// Rows given as strings, typed in.
class RowsTest : public WindowTest {
protected:
    // Turns owned strings into the char-pointer pairs fill_rows takes; the pointers point into
    // values, which outlives the call.
    void fill(const Rows& values) {
        std::vector<std::pair<const char*, const char*>> typed;
        for (const auto& [name, email] : values) typed.emplace_back(name.c_str(), email.c_str());
        fill_rows(typed);
    }
};

// ---- pasting ----------------------------------------------------------------------------------

enum class Paste { ctrl_v, shift_insert, context_menu };

struct PasteCase : test_support::NamedCase {
    Rows before;
    // Index into app->rows() of the entry that receives the paste.
    std::size_t row;  // where the paste goes
    // Pastes into the e-mail entry instead of the name entry.
    bool into_email;
    std::string clipboard;
    Rows after;
    // Empty string means the paste adds no log line.
    const char* log;  // "" when nothing is logged
    Paste how = Paste::ctrl_v;
};

void paste_into(ui::TextEntry* entry, Paste how) {
    // The click gives the entry focus so the key or menu reaches it.
    QTest::mouseClick(entry, Qt::LeftButton);
    if (how == Paste::ctrl_v) {
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (how == Paste::shift_insert) {
        QTest::keyClick(entry, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        // Opens the entry's own context menu as a keyboard request at its centre, the way the menu
        // key would.
        QContextMenuEvent open(QContextMenuEvent::Keyboard, entry->rect().center(),
                               entry->mapToGlobal(entry->rect().center()));
        QCoreApplication::sendEvent(entry, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLineEdit::tr("&Paste"))) action = a;
        ASSERT_NE(action, nullptr);
        // The menu is closed before the action runs so no popup is left open while the paste acts.
        menu->close();
        action->trigger();
    }
}

class PasteTest : public RowsTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, SpreadsLinesOverEmptyRows) {
    const PasteCase& c = GetParam();
    fill(c.before);
    // Log lines before the paste, so only the paste's own lines are compared.
    const std::size_t lines_before = log_messages().size();
    QGuiApplication::clipboard()->setText(QString::fromStdString(c.clipboard));

    const ui::RecipientRow& row = app->rows()[c.row];
    paste_into(c.into_email ? row.email_var : row.name_var, c.how);

    EXPECT_EQ(row_texts(*app), c.after);
    const std::vector<std::string> log = log_messages();
    const std::vector<std::string> added(log.begin() + static_cast<long>(lines_before), log.end());
    // An empty log field expects no new line at all.
    EXPECT_EQ(added, *c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    // Rows added by a paste must be numbered 1, 2, 3 in their labels and accessible names.
    for (std::size_t i = 0; i < app->rows().size(); ++i) {
        EXPECT_EQ(app->rows()[i].idx_label->text().toStdString(), std::to_string(i + 1));
        EXPECT_EQ(app->rows()[i].email_var->accessibleName().toStdString(),
                  "이메일 " + std::to_string(i + 1));
    }
}

// The single empty row a fresh window shows.
const Rows one_empty{{"", ""}};

// Lines may be split by tab, comma or semicolon, chosen per line; a header line, blank or
// space-only lines and columns past the second are dropped; quoted cells keep their commas; filled
// rows are skipped and new rows are added as needed; rows above the focused one stay empty; a
// single line, even with a trailing newline, pastes as plain text into the entry and logs nothing;
// a header alone still logs a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTest,
    testing::Values(
        PasteCase{"cells_of_a_spreadsheet",
                  one_empty,
                  0,
                  false,
                  "홍길동\thong@example.com\n김영희\tyh.kim@example.co.kr\n",
                  {{"홍길동", "hong@example.com"}, {"김영희", "yh.kim@example.co.kr"}},
                  "붙여넣기: 2명"},
        PasteCase{"into_the_email_entry_fills_the_row_from_its_name",
                  one_empty,
                  0,
                  true,
                  "Kim,kim@example.com\r\nLee,lee@example.com\r\n",
                  {{"Kim", "kim@example.com"}, {"Lee", "lee@example.com"}},
                  "붙여넣기: 2명"},
        PasteCase{"non_empty_rows_are_never_overwritten",
                  {{"", ""}, {"Park", "park@example.com"}, {"", ""}, {"Choi", ""}},
                  0,
                  false,
                  "a\ta@example.com\nb\tb@example.com\nc\tc@example.com",
                  {{"a", "a@example.com"},
                   {"Park", "park@example.com"},
                   {"b", "b@example.com"},
                   {"Choi", ""},
                   {"c", "c@example.com"}},
                  "붙여넣기: 3명"},
        PasteCase{"a_focused_row_that_is_not_empty_is_skipped",
                  {{"", "park@example.com"}},
                  0,
                  false,
                  "a\ta@example.com\nb\tb@example.com",
                  {{"", "park@example.com"}, {"a", "a@example.com"}, {"b", "b@example.com"}},
                  "붙여넣기: 2명"},
        PasteCase{"rows_above_the_focused_one_stay_empty",
                  {{"", ""}, {"", ""}},
                  1,
                  false,
                  "a\ta@example.com\nb\tb@example.com",
                  {{"", ""}, {"a", "a@example.com"}, {"b", "b@example.com"}},
                  "붙여넣기: 2명"},
        PasteCase{"header_quotes_and_blank_lines",
                  one_empty,
                  0,
                  false,
                  "이름;이메일\n\n\"Kim, Minsu\";\"kim@example.com\"\n   \nLee;lee@example.com;영업부\n",
                  {{"Kim, Minsu", "kim@example.com"}, {"Lee", "lee@example.com"}},
                  "붙여넣기: 2명"},
        PasteCase{"names_only",
                  one_empty,
                  0,
                  false,
                  "홍길동\n김영희",
                  {{"홍길동", ""}, {"김영희", ""}},
                  "붙여넣기: 2명"},
        PasteCase{
            "one_line_is_an_ordinary_paste", {{"Kim ", ""}}, 0, false, "Minsu\n", {{"Kim Minsu", ""}}, ""},
        PasteCase{"shift_insert",
                  one_empty,
                  0,
                  false,
                  "a,a@example.com\nb,b@example.com",
                  {{"a", "a@example.com"}, {"b", "b@example.com"}},
                  "붙여넣기: 2명",
                  Paste::shift_insert},
        PasteCase{"context_menu",
                  one_empty,
                  0,
                  false,
                  "a,a@example.com\nb,b@example.com",
                  {{"a", "a@example.com"}, {"b", "b@example.com"}},
                  "붙여넣기: 2명",
                  Paste::context_menu},
        PasteCase{"one_line_from_the_context_menu",
                  one_empty,
                  0,
                  true,
                  "kim@example.com\r\n",
                  {{"", "kim@example.com"}},
                  "",
                  Paste::context_menu},
        // Rows gathered from a spreadsheet and a mail: a line without the tab has its own separator.
        PasteCase{"a_line_without_the_pastes_separator",
                  one_empty,
                  0,
                  false,
                  "홍길동\thong@example.com\n이영희, lee@example.org\n",
                  {{"홍길동", "hong@example.com"}, {"이영희", "lee@example.org"}},
                  "붙여넣기: 2명"},
        PasteCase{"only_a_header", one_empty, 0, false, "name\temail\n\n", one_empty, "붙여넣기: 0명"}),
    test_support::case_name);

// ---- invisible characters ---------------------------------------------------------------------

const std::string remove_invisible = "보이지 않는 문자 지우기";

// A list copied from a web page: an address that holds what shows nothing is refused by its row,
// and the box offers to take those characters out of the e-mail cells; the run waits for the user
// to look again.
class InvisiblePasteTest : public RowsTest,
                           public testing::WithParamInterface<test_support::InvisibleCase> {};

// The character under test sits inside the second person's address.
TEST_P(InvisiblePasteTest, IsRefusedAndCanBeTakenOut) {
    const std::string& c = GetParam().character;
    QGuiApplication::clipboard()->setText(
        QString::fromStdString("홍길동\thong@example.com\n김영희\tyh" + c + ".kim@example.co.kr\n"));
    paste_into(app->rows()[0].name_var, Paste::ctrl_v);
    // The paste keeps the character; it is only refused when the run starts.
    ASSERT_EQ(row_texts(*app)[1].second, "yh" + c + ".kim@example.co.kr");
    // The answer the fixture gives to the next question, here removing the characters.
    answers = {remove_invisible};

    click(names::run_button);

    // One question, titled "오류", names the row and the character's code, offers removal or "닫기",
    // and records removal as the chosen answer.
    EXPECT_EQ(questions,
              (std::vector<Question>{{"오류",
                                      "2행: 이메일에 보이지 않는 문자(" + GetParam().code + ")가 있습니다",
                                      {remove_invisible, "닫기"},
                                      remove_invisible}}));
    // Only the character is removed; the rest of the address and the first row stay as they were.
    EXPECT_EQ(row_texts(*app), (Rows{{"홍길동", "hong@example.com"}, {"김영희", "yh.kim@example.co.kr"}}));
    const std::string said = "이메일 1칸에서 보이지 않는 문자 1개를 지웠습니다.";
    EXPECT_EQ(boxes, (std::vector<Box>{{"info", remove_invisible, said + "\n확인한 뒤 다시 실행하세요."}}));
    EXPECT_EQ(log_messages().back(), said);
    // The run stops after the removal, so no request reaches a printer.
    EXPECT_TRUE(requests.empty());

    // Run again after looking, the rows are accepted and one request is sent.
    click(names::run_button);
    EXPECT_EQ(requests.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Characters, InvisiblePasteTest, testing::ValuesIn(test_support::invisible_cases),
                         test_support::case_name);

// Every row that holds some, all at once; "닫기" leaves them as they are.
TEST_F(RowsTest, InvisibleCharactersOfSeveralRowsGoTogetherOrStay) {
    // Row 1's address holds U+200B, row 2's name holds U+200B, and row 3's address holds U+00A0
    // and U+2060.
    const Rows rows{
        {"a", "a\u200B@example.com"}, {"b\u200B", "b@example.com"}, {"c", "c\u00A0@example.com\u2060"}};
    fill(rows);
    // Only the two address rows are refused; row 3 is named once, by U+00A0, though it holds two
    // characters.
    const std::string refusal =
        "1행: 이메일에 보이지 않는 문자(U+200B)가 있습니다\n3행: 이메일에 보이지 않는 문자(U+00A0)가 "
        "있습니다";
    // Answers are taken in order: "닫기" for the first run, removal for the second.
    answers = {"닫기", remove_invisible};

    click(names::run_button);
    // "닫기" changes no row and shows no box.
    EXPECT_EQ(row_texts(*app), rows);
    EXPECT_TRUE(boxes.empty());

    click(names::run_button);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, refusal);
    // The name is not an address: it is asked about before the run, as other warnings are.
    EXPECT_EQ(row_texts(*app),
              (Rows{{"a", "a@example.com"}, {"b\u200B", "b@example.com"}, {"c", "c@example.com"}}));
    // Two cells held three characters between them, and all three go in one step.
    EXPECT_EQ(boxes, (std::vector<Box>{
                         {"info", remove_invisible,
                          "이메일 2칸에서 보이지 않는 문자 3개를 지웠습니다.\n확인한 뒤 다시 실행하세요."}}));

    // Declines the warning about row 2's name, so the run does not start.
    answers = {"아니요"};
    click(names::run_button);
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[2].text,
              "다음 항목은 복합기에서 거부되거나 잘릴 수 있습니다:\n2행: 이름에 보이지 않는 문자(U+200B)가 "
              "있습니다\n"
              "그래도 실행할까요?");
    EXPECT_TRUE(requests.empty());
}

TEST_F(WindowTest, PastingIntoARowStillBeingComposedKeepsTheSyllable) {
    ui::TextEntry* name = app->rows()[0].name_var;
    click(name);
    // A preedit "홍" is being composed in the name entry when the paste arrives.
    QInputMethodEvent composing(q("홍"), {});
    QCoreApplication::sendEvent(name, &composing);
    QGuiApplication::clipboard()->setText(q("a\ta@example.com\nb\tb@example.com"));

    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);

    // The composed syllable stays in the first row, which is therefore not empty, and the pasted
    // lines go to new rows below it.
    EXPECT_EQ(row_texts(*app), (Rows{{"홍", ""}, {"a", "a@example.com"}, {"b", "b@example.com"}}));
}

// ---- CSV files --------------------------------------------------------------------------------

struct CsvCase : test_support::NamedCase {
    // Name the file is written under in the temporary folder, possibly Hangul.
    const char* file_name;
    std::optional<std::string> bytes;  // nothing: no such file
    // Rows typed in before the file is read.
    Rows before;
    Rows after;
    std::string outcome;  // the log line, or the error box's text
};

class CsvTest : public RowsTest, public testing::WithParamInterface<CsvCase> {
protected:
    QTemporaryDir folder;
};

// The same two people as staff, in CP949 bytes with CRLF and a header; reading must give exactly
// staff.
const std::string cp949_staff =
    "\xC0\xCC\xB8\xA7,\xC0\xCC\xB8\xDE\xC0\xCF\r\n"       // 이름,이메일
    "\xC8\xAB\xB1\xE6\xB5\xBF,hong@example.com\r\n"       // 홍길동
    "\xB1\xE8\xBF\xB5\xC8\xF1,yh.kim@example.co.kr\r\n";  // 김영희
const Rows staff{{"홍길동", "hong@example.com"}, {"김영희", "yh.kim@example.co.kr"}};
// An outcome starting with this prefix is expected as an error box, any other as one log line.
const std::string unreadable = "CSV 파일을 읽지 못했습니다: ";

TEST_P(CsvTest, AppendsThePeopleOrSaysWhyNot) {
    const CsvCase& c = GetParam();
    ASSERT_TRUE(folder.isValid());
    fill(c.before);
    const QString path = folder.filePath(QString::fromUtf8(c.file_name));
    // Without bytes no file is written, so the chosen path does not exist.
    if (c.bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as raw bytes, so the test controls the encoding and line ends exactly.
        file.write(c.bytes->data(), static_cast<qint64>(c.bytes->size()));
    }
    // The answer the CSV dialog will give.
    csv_file = path.toStdString();
    const std::size_t lines_before = log_messages().size();

    click(names::csv_button);

    EXPECT_EQ(row_texts(*app), c.after);
    const std::vector<std::string> log = log_messages();
    const std::vector<std::string> added(log.begin() + static_cast<long>(lines_before), log.end());
    // A file that cannot be read shows one box and logs nothing; a read file logs one line and
    // shows no box.
    if (c.outcome.starts_with(unreadable)) {
        EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", c.outcome}}));
        EXPECT_TRUE(added.empty());
    } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(added, std::vector<std::string>{c.outcome});
    }
}

// Rows are appended from the empty row after the last filled one, leaving earlier empty rows in
// place; bytes that are neither UTF-8 nor CP949, or a missing file, leave the rows unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, CsvTest,
    testing::Values(CsvCase{"utf8_with_header_and_crlf", "직원.csv",
                            "이름,이메일\r\n홍길동,hong@example.com\r\n김영희,yh.kim@example.co.kr\r\n",
                            one_empty, staff, "CSV 불러오기: 직원.csv (2명)"},
                    CsvCase{"cp949_as_korean_excel_saves_it", "staff.csv", cp949_staff, one_empty, staff,
                            "CSV 불러오기: staff.csv (2명)"},
                    CsvCase{"after_the_last_non_empty_row",
                            "staff.csv",
                            "홍길동,hong@example.com\n김영희,yh.kim@example.co.kr\n",
                            {{"Kim", "kim@example.com"}, {"", ""}, {"Lee", ""}, {"", ""}},
                            {{"Kim", "kim@example.com"},
                             {"", ""},
                             {"Lee", ""},
                             {"홍길동", "hong@example.com"},
                             {"김영희", "yh.kim@example.co.kr"}},
                            "CSV 불러오기: staff.csv (2명)"},
                    CsvCase{"undecodable_bytes", "staff.csv", "Kim,\x80\xFFkim@example.com\r\n", one_empty,
                            one_empty,
                            unreadable + "문자 인코딩을 알 수 없습니다 (UTF-8 또는 CP949가 아닙니다)"},
                    CsvCase{"missing_file", "gone.csv", std::nullopt, one_empty, one_empty,
                            unreadable + "파일이 없습니다"}),
    test_support::case_name);

TEST_F(WindowTest, ACancelledFileChoiceChangesNothing) {
    // An empty answer stands for a cancelled file dialog.
    csv_file.clear();
    const QString log_before = app->log_text()->toPlainText();
    click(names::csv_button);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app->log_text()->toPlainText(), log_before);
    // The window still has only its single empty row.
    EXPECT_EQ(app->rows().size(), 1u);
}

// A fault behind a button is said, in the log and in a box, and the rows stay as they were.
TEST_F(WindowTest, AFaultBehindAButtonIsLoggedAndShownNeverSwallowed) {
    // Closes the fixture's window so one can be opened with other seams.
    app.reset();
    ui::AppSeams seams = recording_seams();
    // The file dialog itself throws, before any file is read.
    seams.choose_csv_file = []() -> std::string {
        throw std::runtime_error("파일 대화상자를 열지 못했습니다");
    };
    open_window(std::move(seams));
    fill_rows({{"Kim", "kim@example.com"}});

    click(names::csv_button);

    // The exception's message is shown as is, in an error box titled "오류", and logged with a "❌
    // 오류: " prefix.
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "오류", "파일 대화상자를 열지 못했습니다"}}));
    EXPECT_EQ(log_messages().back(), "❌ 오류: 파일 대화상자를 열지 못했습니다");
    // The row typed in before the fault is kept.
    EXPECT_EQ(row_texts(*app), (Rows{{"Kim", "kim@example.com"}}));
}

}  // namespace
}  // namespace ui_test
