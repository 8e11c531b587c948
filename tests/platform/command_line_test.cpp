/*
 * Checks how arguments are quoted for a Windows command line. The same table of rows is checked
 * against the expected text on every system, and on Windows Windows' own parser must split the
 * joined line back into the original arguments.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/programs.h"

namespace {

struct QuotingRow {
    std::string arg;
    std::string quoted;
};

const std::vector<QuotingRow> quoting_rows{
    {"plain", "plain"},
    {"", R"("")"},
    {"two words", R"("two words")"},
    {R"(say "hi")", R"("say \"hi\"")"},
    {R"(a\"b)", R"("a\\\"b")"},
    {R"(C:\Program Files\)", R"("C:\Program Files\\")"},
    {R"(no\space\)", R"(no\space\)"},
    {"tab\there", "\"tab\there\""},
    {"스캔 주소록", "\"스캔 주소록\""},
};

TEST(WindowsCommandLine, QuotesEachArgumentByTheArgvRules) {
    for (const auto& row : quoting_rows) {
        EXPECT_EQ(platform::quote_windows_argument(row.arg), row.quoted) << row.arg;
    }
}

TEST(WindowsCommandLine, ProgramIsAlwaysQuoted) {
    EXPECT_EQ(platform::windows_command_line(R"(C:\Program Files\app.exe)", {"a b", "c"}),
              R"("C:\Program Files\app.exe" "a b" c)");
}

#ifdef _WIN32
// Windows' own parser reads every argument back unchanged.
TEST(WindowsCommandLine, CommandLineToArgvReadsTheArgumentsBack) {
    std::vector<std::string> args;
    for (const auto& row : quoting_rows) args.push_back(row.arg);
    const std::string program = R"(C:\Program Files\fake browser\chrome.exe)";
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), args.begin(), args.end());
    // The parsed result must list the program first, then each argument in order.
    EXPECT_EQ(test_support::split_command_line(platform::windows_command_line(program, args)), expected);
}
#endif

}  // namespace
