// "결과 저장": the receipt of the rows' last results, written where the user says.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "browser/errors.h"
#include "common/text.h"
#include "window_fixture.h"

namespace ui_test {
namespace {

// Reads the whole file as raw bytes so the BOM, the CRLF line ends and the UTF-8 text can be
// compared exactly; the path is converted from UTF-8 so Korean file names open.
std::string read_file(const std::string& path) {
    std::ifstream in(common::utf8_to_path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three rows on two printers: the second row fails on the second printer, which the third then
// never reaches.
class ReceiptTest : public WindowTest {
protected:
    // Holds every receipt and list the tests write; it is created per test and removed with the
    // fixture.
    QTemporaryDir folder;

    void SetUp() override {
        // The two fake printers; their order gives the printer index p that the fake engine's
        // hooks receive.
        printers = {"10.0.0.1", "10.0.0.2"};
        open_window();
        ASSERT_TRUE(folder.isValid());
        // What the printer dialog answers when the choose button is clicked, here both printers.
        printer_choice = std::vector<std::string>{"10.0.0.1", "10.0.0.2"};
        click(names::choose_printers_button);
        // The names hold a comma, double quotes and Hangul, so the receipt must quote and escape
        // them.
        fill_rows({{"Kim, Minsu", "kim@example.com"},
                   {"The \"Boss\"", "boss@example.com"},
                   {"홍길동", "hong@example.com"}});
    }

    void run_once() {
        // Row index 1 on printer index 1 throws a timeout whose message also holds a comma and
        // quotes; row 3 on that printer is then expected to be "시도 안 함".
        run_behaviour = [](const RunContext& run) {
            return fake_engine(run, {.entry = [](std::size_t p, std::size_t i) {
                                   if (p == 1 && i == 1)
                                       throw browser::TimeoutError("시간 초과, 확인 \"버튼\"");
                               }});
        };
        click(names::run_button);
        // Drops any boxes the run showed, so later checks see only what saving shows.
        boxes.clear();
    }
};

TEST_F(ReceiptTest, IsOfferedOnceARunGaveARowAResult) {
    // Before any run no row has a result, so the button starts disabled.
    EXPECT_FALSE(button(names::save_results_button)->isEnabled());
    run_once();
    EXPECT_TRUE(button(names::save_results_button)->isEnabled());

    // Edited rows lose their results; with none left there is nothing to save.
    for (const ui::RecipientRow& row : app->rows()) type_into(row.email_var, "new@example.com");
    // Typing into every e-mail entry clears all results, which disables the button again.
    EXPECT_FALSE(button(names::save_results_button)->isEnabled());
}

TEST_F(ReceiptTest, HoldsOneLinePerRowAndPrinter) {
    run_once();
    // The path the save dialog will answer with.
    receipt_file = folder.filePath(QStringLiteral("결과.csv")).toStdString();

    click(names::save_results_button);

    // receipt_names records the names offered to the save dialog, one per click; the suggested
    // name must match the pattern below, whatever the chosen path.
    ASSERT_EQ(receipt_names.size(), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^등록결과-\\d{8}-\\d{4}\\.csv$"))
                    .match(QString::fromStdString(receipt_names[0]))
                    .hasMatch())
        << receipt_names[0];
    EXPECT_TRUE(boxes.empty());
    // The log names only the file, not its folder, and counts the six data lines, not the header.
    EXPECT_EQ(log_messages().back(), "결과 저장: 결과.csv (6줄)");

    const std::string bytes = read_file(receipt_file);
    // A UTF-8 BOM then the header, each line ended by CRLF.
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF행,이름,이메일,프린터,결과,메시지,시각\r\n")) << bytes;
    std::vector<std::string> lines;
    // Starts after the header's CRLF and cuts each following line at its CRLF; a last line without
    // CRLF fails the assert instead of being dropped.
    for (std::size_t at = bytes.find("\r\n") + 2; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    // Three rows times two printers.
    ASSERT_EQ(lines.size(), 6u);
    // The time of what was done; none for what was not.
    const QRegularExpression stamped(QStringLiteral(",\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u}) {
        EXPECT_TRUE(stamped.match(QString::fromStdString(lines[i])).hasMatch()) << lines[i];
        // Cuts the 20 characters of a ",YYYY-MM-DD hh:mm:ss" stamp so the rest can be compared
        // exactly; the sample date only supplies that length.
        lines[i].resize(lines[i].size() - std::string(",2025-01-01 00:00:00").size());
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "1,\"Kim, Minsu\",kim@example.com,10.0.0.1,등록됨,",
                  "1,\"Kim, Minsu\",kim@example.com,10.0.0.2,등록됨,",
                  "2,\"The \"\"Boss\"\"\",boss@example.com,10.0.0.1,등록됨,",
                  "2,\"The \"\"Boss\"\"\",boss@example.com,10.0.0.2,실패,\"시간 초과, 확인 \"\"버튼\"\"\"",
                  "3,홍길동,hong@example.com,10.0.0.1,등록됨,",
                  "3,홍길동,hong@example.com,10.0.0.2,시도 안 함,,",
              }));

    // Read back through "CSV 불러오기", the names survive.
    click(names::add_button);
    // The receipt itself is read back as a list, through the same dialog answer the CSV button
    // uses.
    csv_file = receipt_file;
    click(names::csv_button);
    const Rows read = row_texts(*app);
    // The receipt's six lines become rows 3 to 8, two per person, so 3, 5 and 7 are each person's
    // first line.
    ASSERT_GE(read.size(), 9u);
    EXPECT_EQ(read[3], (std::pair<std::string, std::string>{"Kim, Minsu", "kim@example.com"}));
    EXPECT_EQ(read[5], (std::pair<std::string, std::string>{"The \"Boss\"", "boss@example.com"}));
    EXPECT_EQ(read[7], (std::pair<std::string, std::string>{"홍길동", "hong@example.com"}));
}

TEST_F(ReceiptTest, AStopIsSaidAsSuch) {
    run_behaviour = [this](const RunContext& run) {
        // A stop is requested after the first entry, so the lines checked below come after the
        // stop.
        return fake_engine(run, {.after_entry = [this](std::size_t, std::size_t) { app->request_stop(); }});
    };
    click(names::run_button);
    receipt_file = folder.filePath(QStringLiteral("stop.csv")).toStdString();

    click(names::save_results_button);

    const std::string bytes = read_file(receipt_file);
    // A row not tried because of the stop says "중지로 시도 안 함", not the plain "시도 안 함" of a printer
    // that gave up after a failure.
    EXPECT_NE(bytes.find("2,\"The \"\"Boss\"\"\",boss@example.com,10.0.0.1,중지로 시도 안 함,,\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("3,홍길동,hong@example.com,10.0.0.2,중지로 시도 안 함,,\r\n"), std::string::npos)
        << bytes;
}

TEST_F(ReceiptTest, AFileThatCannotBeWrittenSaysWhy) {
    run_once();
    // The folder does not exist, so writing fails.
    receipt_file = folder.filePath(QStringLiteral("없는 폴더/결과.csv")).toStdString();
    const std::size_t lines_before = log_messages().size();

    click(names::save_results_button);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, "error");
    EXPECT_EQ(boxes[0].title, "오류");
    EXPECT_TRUE(boxes[0].text.starts_with("결과를 저장하지 못했습니다: ")) << boxes[0].text;
    // The box must carry a reason after the fixed prefix, not only the prefix.
    EXPECT_GT(boxes[0].text.size(), std::string("결과를 저장하지 못했습니다: ").size());
    // A failed save adds no log line.
    EXPECT_EQ(log_messages().size(), lines_before);
}

TEST_F(ReceiptTest, ACancelledChoiceWritesNothing) {
    run_once();
    // An empty answer stands for a cancelled save dialog.
    receipt_file.clear();
    const std::size_t lines_before = log_messages().size();
    click(names::save_results_button);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(log_messages().size(), lines_before);
}

// The list the rows came from is an input, never the receipt's file; names a spreadsheet would
// run as formulas are written inert and come back from the receipt as they were.
TEST_F(ReceiptTest, NeverReplacesTheListItCameFromAndReadsBackAsItWas) {
    const std::string list = folder.filePath(QStringLiteral("명단.csv")).toStdString();
    // A header, then one name that starts with "=" and one with "@".
    const std::string list_bytes =
        "이름,이메일\n=HYPERLINK(\"http://a.example/\"),link@example.com\n@SUM(1),sum@example.com\n";
    std::ofstream(common::utf8_to_path(list), std::ios::binary) << list_bytes;
    csv_file = list;
    click(names::csv_button);
    answers = {"예"};  // the formula is longer than a printer's name field
    run_once();

    // The same file as the list, named through "/./"; the refusal must still see it, and quotes
    // the path as given.
    receipt_file = folder.path().toStdString() + "/./명단.csv";
    click(names::save_results_button);
    EXPECT_EQ(boxes, (std::vector<Box>{{"error", "결과 저장",
                                        "불러온 명단 파일에는 결과를 저장할 수 없습니다: " + receipt_file +
                                            "\n다른 파일 이름을 고르세요."}}));
    // The list's bytes are untouched by the refused save.
    EXPECT_EQ(read_file(list), list_bytes);

    boxes.clear();
    receipt_file = folder.filePath(QStringLiteral("결과.csv")).toStdString();
    click(names::save_results_button);
    ASSERT_TRUE(boxes.empty());
    const std::string bytes = read_file(receipt_file);
    // The imported rows follow the three fixture rows, so they are rows 4 and 5; each formula name
    // gets a leading apostrophe, and the HYPERLINK one is quoted and its quotes doubled.
    EXPECT_NE(bytes.find("\n4,\"'=HYPERLINK(\"\"http://a.example/\"\")\",link@example.com,10.0.0.1,"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("\n5,'@SUM(1),sum@example.com,10.0.0.1,"), std::string::npos) << bytes;

    // Rows read from the receipt are appended after this count.
    const std::size_t before = app->rows().size();
    csv_file = receipt_file;
    click(names::csv_button);
    const Rows rows = row_texts(*app);
    // Only the rows added by reading the receipt back.
    const Rows read_back(rows.begin() + static_cast<std::ptrdiff_t>(before), rows.end());
    // Reading drops the added apostrophe, so each name comes back exactly as in the list.
    EXPECT_EQ(std::count(read_back.begin(), read_back.end(),
                         std::pair<std::string, std::string>{"=HYPERLINK(\"http://a.example/\")",
                                                             "link@example.com"}),
              2);  // one line per printer
    EXPECT_EQ(std::count(read_back.begin(), read_back.end(),
                         std::pair<std::string, std::string>{"@SUM(1)", "sum@example.com"}),
              2);
}

}  // namespace
}  // namespace ui_test
