// The report a script reads, and what a later run takes from it to skip.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/report_file.h"
#include "common/version.h"
#include "platform/replace_file.h"
#include "platform/temp_dir.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;

const common::UserList people{
    {"홍길동", "hong@example.com"}, {"김철수", "kim@example.com"}, {"이영희", "lee@example.com"}};

// Two printers with three entries each, in list order: the first completed, one of its entries
// skipped; the second failed on a timeout after one registered, one unknown and one not attempted.
automation::RunReport two_printer_report() {
    automation::RunReport report{.started = std::chrono::system_clock::now(),
                                 .ended = std::chrono::system_clock::now()};
    report.printers.push_back(
        {.ip = "10.0.0.1",
         .result = PrinterResult::completed,
         .entries = {{EntryResult::registered}, {EntryResult::skipped}, {EntryResult::registered}}});
    report.printers.push_back({.ip = "10.0.0.2",
                               .result = PrinterResult::failed,
                               .failure = "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기",
                               .timed_out = true,
                               .entries = {{EntryResult::registered},
                                           {EntryResult::unknown, "확인 뒤 실패"},
                                           {EntryResult::not_attempted}}});
    return report;
}

TEST(Report, HoldsEveryPrinterAndEntryByName) {
    // The user list goes in with the report, so each entry's name and e-mail come from the list
    // row at the same index.
    const nlohmann::json json = nlohmann::json::parse(cli::report_json(two_printer_report(), people));
    EXPECT_EQ(json["program"], "scan-addressbook-cli");
    EXPECT_EQ(json["version"], common::program_version());
    EXPECT_TRUE(std::regex_match(json["version"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+)")));
    // Seconds precision and a signed hh:mm offset; a trailing Z would not match.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(json["started"].get<std::string>(), iso)) << json["started"];
    EXPECT_TRUE(std::regex_match(json["ended"].get<std::string>(), iso)) << json["ended"];
    ASSERT_EQ(json["printers"].size(), 2u);
    EXPECT_EQ(json["printers"][0]["address"], "10.0.0.1");
    EXPECT_EQ(json["printers"][0]["outcome"], "completed");
    // A printer with no failure still carries the field, as an empty string.
    EXPECT_EQ(json["printers"][0]["failure"], "");
    EXPECT_EQ(json["printers"][1]["outcome"], "failed");
    EXPECT_EQ(json["printers"][1]["failure"], "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기");
    const auto& entry = json["printers"][1]["entries"][1];
    // Rows count from one: the second entry is row 2, which is 김철수 in the list.
    EXPECT_EQ(entry["row"], 2);
    EXPECT_EQ(entry["name"], "김철수");
    EXPECT_EQ(entry["email"], "kim@example.com");
    EXPECT_EQ(entry["result"], "unknown");
    EXPECT_EQ(entry["message"], "확인 뒤 실패");
    // Flattened printer by printer, then entry by entry, so the order below follows the report's
    // own order.
    std::vector<std::string> results;
    for (const auto& printer : json["printers"])
        for (const auto& e : printer["entries"]) results.push_back(e["result"]);
    EXPECT_EQ(results, (std::vector<std::string>{"registered", "skipped", "registered", "registered",
                                                 "unknown", "not_attempted"}));
}

// The report written to a file and read back as a later run reads it.
std::vector<cli::OnPrinter> read_back(const automation::RunReport& report, const common::UserList& users) {
    platform::TempDir dir{"cli-report-"};
    // A non-ASCII file name, so the Korean path goes through both the write and the read.
    const auto path = dir.path() / "결과.json";
    // replace_file yields a reason only on failure; an empty result means the file was written.
    if (auto why = platform::replace_file(path, cli::report_json(report, users))) {
        ADD_FAILURE() << *why;
        return {};
    }
    // The result holds either a string naming the problem or the per-printer entries, never both.
    auto before = cli::read_previous_report(path);
    if (auto* problem = std::get_if<std::string>(&before)) {
        ADD_FAILURE() << *problem;
        return {};
    }
    return std::get<std::vector<cli::OnPrinter>>(std::move(before));
}

TEST(Report, ANextRunSkipsWhatItSaysIsOnEachPrinter) {
    const std::vector<cli::OnPrinter> before = read_back(two_printer_report(), people);

    // The list reordered and one e-mail retyped in capitals: the same people; a third printer new.
    const common::UserList now{{"이영희", "lee@example.com"},
                               {"홍길동", "HONG@example.com"},
                               {"김철수", "kim@example.com"},
                               {"박민수", "park@example.com"}};
    // One row of flags per address, in the order given, each as long as the current list. People
    // are matched across the reordering by name and e-mail.
    const auto skip = cli::skip_registered(before, {"10.0.0.2", "10.0.0.1", "10.0.0.3"}, now);
    EXPECT_EQ(skip,
              (std::vector<std::vector<bool>>{
                  {false, true, false, false}, {true, true, true, false}, {false, false, false, false}}));
}

// The e-mail compared as the duplicate check compares it: letter case folded in every script a
// Korean office types, and nothing else made equal.
TEST(Report, ANextRunKnowsAnAddressRetypedInAnotherCase) {
    // Lowercase addresses: full-width Latin, Cyrillic, and Latin with an accented letter.
    const common::UserList then{
        {"홍길동", "ｈｏｎｇ@example.com"}, {"Иван", "иван@пример.рф"}, {"Émile", "émile@example.com"}};
    automation::RunReport report{.started = std::chrono::system_clock::now(),
                                 .ended = std::chrono::system_clock::now()};
    report.printers.push_back(
        {.ip = "10.0.0.1",
         .result = PrinterResult::completed,
         .entries = {{EntryResult::registered}, {EntryResult::registered}, {EntryResult::registered}}});
    const std::vector<cli::OnPrinter> before = read_back(report, then);

    // Full-width capitals, Cyrillic and Latin-1 capitals: the same addresses. Half-width letters
    // are another address to the printer, and so another person.
    const common::UserList now{{"홍길동", "ＨＯＮＧ@example.com"},
                               {"Иван", "ИВАН@ПРИМЕР.РФ"},
                               {"Émile", "ÉMILE@example.com"},
                               {"홍길동", "hong@example.com"}};
    const auto skip = cli::skip_registered(before, {"10.0.0.1"}, now);
    // The fourth person's half-width hong does not match the full-width one stored before, so it
    // is sent.
    EXPECT_EQ(skip, (std::vector<std::vector<bool>>{{true, true, true, false}}));
}

}  // namespace
