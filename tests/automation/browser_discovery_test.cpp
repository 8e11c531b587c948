/*
 * Checks that first_existing_browser returns the earliest entry of this system's candidate table
 * whose file exists, and that the table puts its two Edge entries before its two Chrome ones. Each
 * case copies the table under a fresh temporary folder and creates empty files only at the indexes
 * it lists. The result therefore depends on nothing actually installed on the machine.
 */
#include "automation/browser_discovery.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_dir.h"
#include "support/named_case.h"

namespace {

using automation::SystemBrowser;

// This PC's candidate table, moved under a temporary folder where a test decides what exists.
std::vector<SystemBrowser> rebased_candidates(const std::filesystem::path& root) {
    std::vector<SystemBrowser> table;
    for (const SystemBrowser& c : automation::system_browser_candidates()) {
        // relative_path drops the root name and directory, so a path such as "C:\Program
        // Files\..." lands under `root` instead of replacing it.
        table.push_back({c.kind, root / c.path.relative_path()});
    }
    return table;
}

void install(const std::filesystem::path& exe) {
    std::filesystem::create_directories(exe.parent_path());
    // An empty file is enough for the entry to count as present.
    std::ofstream(exe) << "";
}

struct PresenceCase : test_support::NamedCase {
    std::vector<std::size_t> installed;  // indexes into the candidate table
    std::optional<std::size_t> chosen;
};

class BrowserDiscovery : public testing::TestWithParam<PresenceCase> {};

TEST_P(BrowserDiscovery, ChoosesTheFirstInstalledCandidate) {
    const PresenceCase& c = GetParam();
    platform::TempDir root("browser-discovery-");
    const auto table = rebased_candidates(root.path());
    // at() stops the test with an exception if a case names an index past the end of the table.
    for (std::size_t i : c.installed) install(table.at(i).path);

    const auto found = automation::first_existing_browser(table);
    ASSERT_EQ(found.has_value(), c.chosen.has_value());
    if (found) {
        EXPECT_EQ(found->path, table[*c.chosen].path);
        EXPECT_EQ(found->kind, table[*c.chosen].kind);
    }
}

// Index of the table's last entry, which two of the cases use.
const std::size_t last = automation::system_browser_candidates().size() - 1;

// Earlier wins: with all of the first four present the result is 0, and with 1 and the last
// present it is 1.
INSTANTIATE_TEST_SUITE_P(Presence, BrowserDiscovery,
                         testing::Values(PresenceCase{"none", {}, std::nullopt},
                                         PresenceCase{"all", {0, 1, 2, 3}, 0},
                                         PresenceCase{"only_the_last", {last}, last},
                                         PresenceCase{"second_and_last", {1, last}, 1}),
                         test_support::case_name);

TEST(BrowserDiscovery, TableOrderPrefersEdgeOverChrome) {
    const auto& table = automation::system_browser_candidates();
    // Checked first so the four reads below stay within the table.
    ASSERT_GE(table.size(), 4u);
    EXPECT_EQ(table[0].kind, "edge");
    EXPECT_EQ(table[1].kind, "edge");
    EXPECT_EQ(table[2].kind, "chrome");
    EXPECT_EQ(table[3].kind, "chrome");
#ifdef _WIN32
    // Edge's "(x86)" folder is tried first, Chrome's last.
    EXPECT_NE(table[0].path.wstring().find(L"(x86)"), std::wstring::npos);
    EXPECT_EQ(table[2].path.wstring().find(L"(x86)"), std::wstring::npos);
    EXPECT_NE(table[3].path.wstring().find(L"(x86)"), std::wstring::npos);
#endif
}

}  // namespace
