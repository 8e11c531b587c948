// Which installed browsers a run may try: the first of the table, and the first of another kind.
#include <gtest/gtest.h>

#include <fstream>

#include "automation/browser_launch.h"
#include "platform/temp_dir.h"
#include "support/named_case.h"

namespace {

using automation::SystemBrowser;

struct ChoiceCase : test_support::NamedCase {
    std::vector<std::pair<std::string, bool>> table;  // kind, installed
    std::vector<std::size_t> tried;                   // indexes into the table, in order
};

class BrowsersToTry : public testing::TestWithParam<ChoiceCase> {};

// Each entry gets its own file under a temporary folder, named by index and kind so two entries of
// one kind never share a path; only those marked installed are created.
TEST_P(BrowsersToTry, AreTheFirstInstalledAndTheNextKind) {
    const ChoiceCase& c = GetParam();
    platform::TempDir root("browsers-to-try-");
    std::vector<SystemBrowser> table;
    for (std::size_t i = 0; i < c.table.size(); ++i) {
        const auto& [kind, installed] = c.table[i];
        table.push_back({kind, root.path() / (std::to_string(i) + "-" + kind + ".exe")});
        // An empty file is enough for the entry to count as installed.
        if (installed) std::ofstream(table.back().path) << "";
    }
    const auto tried = automation::browsers_to_try(table);
    ASSERT_EQ(tried.size(), c.tried.size());
    for (std::size_t i = 0; i < tried.size(); ++i) {
        EXPECT_EQ(tried[i].path, table[c.tried[i]].path) << i;
        EXPECT_EQ(tried[i].kind, table[c.tried[i]].kind) << i;
    }
}

// Entries that are not installed are passed over: with the first Edge and the first Chrome
// missing, the second Edge and the last Chrome are tried ({1, 3}). A kind with nothing installed
// adds nothing, and "chromium" counts as a kind of its own after "chrome".
INSTANTIATE_TEST_SUITE_P(
    Tables, BrowsersToTry,
    testing::Values(
        ChoiceCase{{"every_one_installed"},
                   {{"edge", true}, {"edge", true}, {"chrome", true}, {"chrome", true}},
                   {0, 2}},
        ChoiceCase{{"second_edge_and_last_chrome"},
                   {{"edge", false}, {"edge", true}, {"chrome", false}, {"chrome", true}},
                   {1, 3}},
        ChoiceCase{{"edge_alone"}, {{"edge", true}, {"edge", true}, {"chrome", false}}, {0}},
        ChoiceCase{{"chrome_alone"}, {{"edge", false}, {"chrome", true}}, {1}},
        ChoiceCase{{"chrome_then_chromium"}, {{"edge", false}, {"chrome", true}, {"chromium", true}}, {1, 2}},
        ChoiceCase{{"none"}, {{"edge", false}, {"chrome", false}}, {}}),
    test_support::case_name);

}  // namespace
