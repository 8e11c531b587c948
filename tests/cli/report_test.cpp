// The report a script reads, and what a later run takes from it to skip.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/previous_report.h"
#include "cli/report_json.h"
#include "common/version.h"
#include "platform/replace_file.h"
#include "platform/temp_dir.h"

namespace {

using automation::EntryResult;
using automation::PrinterResult;

const common::UserList people{
    {"홍길동", "hong@example.com"}, {"김철수", "kim@example.com"}, {"이영희", "lee@example.com"}};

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
    const nlohmann::json json = nlohmann::json::parse(cli::report_json(two_printer_report(), people));
    EXPECT_EQ(json["program"], "scan-addressbook-cli");
    EXPECT_EQ(json["version"], common::program_version());
    EXPECT_TRUE(std::regex_match(json["version"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+)")));
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(json["started"].get<std::string>(), iso)) << json["started"];
    EXPECT_TRUE(std::regex_match(json["ended"].get<std::string>(), iso)) << json["ended"];
    ASSERT_EQ(json["printers"].size(), 2u);
    EXPECT_EQ(json["printers"][0]["address"], "10.0.0.1");
    EXPECT_EQ(json["printers"][0]["outcome"], "completed");
    EXPECT_EQ(json["printers"][0]["failure"], "");
    EXPECT_EQ(json["printers"][1]["outcome"], "failed");
    EXPECT_EQ(json["printers"][1]["failure"], "시간 초과(20000 ms): 링크 '장치 관리' 표시 대기");
    const auto& entry = json["printers"][1]["entries"][1];
    EXPECT_EQ(entry["row"], 2);
    EXPECT_EQ(entry["name"], "김철수");
    EXPECT_EQ(entry["email"], "kim@example.com");
    EXPECT_EQ(entry["result"], "unknown");
    EXPECT_EQ(entry["message"], "확인 뒤 실패");
    std::vector<std::string> results;
    for (const auto& printer : json["printers"])
        for (const auto& e : printer["entries"]) results.push_back(e["result"]);
    EXPECT_EQ(results, (std::vector<std::string>{"registered", "skipped", "registered", "registered",
                                                 "unknown", "not_attempted"}));
}

TEST(Report, ANextRunSkipsWhatItSaysIsOnEachPrinter) {
    platform::TempDir dir{"cli-report-"};
    const auto path = dir.path() / "결과.json";
    ASSERT_FALSE(platform::replace_file(path, cli::report_json(two_printer_report(), people)));
    const auto before = cli::read_previous_report(path);
    ASSERT_TRUE(std::holds_alternative<std::vector<cli::OnPrinter>>(before)) << std::get<std::string>(before);

    // The list reordered and one e-mail retyped in capitals: the same people; a third printer new.
    const common::UserList now{{"이영희", "lee@example.com"},
                               {"홍길동", "HONG@example.com"},
                               {"김철수", "kim@example.com"},
                               {"박민수", "park@example.com"}};
    const auto skip = cli::skip_registered(std::get<std::vector<cli::OnPrinter>>(before),
                                           {"10.0.0.2", "10.0.0.1", "10.0.0.3"}, now);
    EXPECT_EQ(skip,
              (std::vector<std::vector<bool>>{
                  {false, true, false, false}, {true, true, true, false}, {false, false, false, false}}));
}

}  // namespace
