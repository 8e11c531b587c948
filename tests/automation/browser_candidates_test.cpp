// The Windows table of browser locations as it is built from the folders the system names.
#include <gtest/gtest.h>

#include "automation/browser_discovery.h"

#ifdef _WIN32

#include "support/named_case.h"

namespace {

using automation::SystemBrowser;
using automation::WindowsFolders;

// The four locations that head every table, in this order: Edge under "(x86)" first, Chrome under
// it last.
const std::vector<SystemBrowser> fixed_table = {
    {"edge", LR"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)"},
    {"edge", LR"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)"},
    {"chrome", LR"(C:\Program Files\Google\Chrome\Application\chrome.exe)"},
    {"chrome", LR"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)"},
};

// The fixed table with `more` appended after it, in the order given.
std::vector<SystemBrowser> fixed_then(const std::vector<SystemBrowser>& more) {
    std::vector<SystemBrowser> table = fixed_table;
    table.insert(table.end(), more.begin(), more.end());
    return table;
}

struct FoldersCase : test_support::NamedCase {
    WindowsFolders folders;
    std::vector<SystemBrowser> table;
};

// Chrome as installed for one user, under the local application data folder of both C: cases.
const SystemBrowser users_chrome{"chrome",
                                 LR"(C:\Users\홍길동\AppData\Local\Google\Chrome\Application\chrome.exe)"};

// On C: the program folders give the fixed paths again, which the table leaves out, so only the
// user's Chrome is added; on D: they give four new paths, added after the user's Chrome in the
// fixed order; with no folders known the fixed table stands alone.
const FoldersCase folder_cases[] = {
    {{"windows_on_c"},
     {LR"(C:\Users\홍길동\AppData\Local)", LR"(C:\Program Files (x86))", LR"(C:\Program Files)"},
     fixed_then({users_chrome})},
    // The system may spell its folders in another case: still the same folders.
    {{"windows_on_c_in_capitals"},
     {LR"(C:\Users\홍길동\AppData\Local)", LR"(C:\PROGRAM FILES (X86))", LR"(c:\program files)"},
     fixed_then({users_chrome})},
    {{"windows_on_d"},
     {LR"(D:\Users\kim\AppData\Local)", LR"(D:\Program Files (x86))", LR"(D:\Program Files)"},
     fixed_then({
         {"chrome", LR"(D:\Users\kim\AppData\Local\Google\Chrome\Application\chrome.exe)"},
         {"edge", LR"(D:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)"},
         {"edge", LR"(D:\Program Files\Microsoft\Edge\Application\msedge.exe)"},
         {"chrome", LR"(D:\Program Files\Google\Chrome\Application\chrome.exe)"},
         {"chrome", LR"(D:\Program Files (x86)\Google\Chrome\Application\chrome.exe)"},
     })},
    {{"folders_unknown"}, {}, fixed_table},
};

class WindowsBrowserTable : public testing::TestWithParam<FoldersCase> {};

// Compares entry by entry and streams the index, so a mismatch names its position.
TEST_P(WindowsBrowserTable, KeepsTheFixedOrderFirstAndListsNoLocationTwice) {
    const std::vector<SystemBrowser> table = automation::windows_browser_candidates(GetParam().folders);
    ASSERT_EQ(table.size(), GetParam().table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].kind, GetParam().table[i].kind) << i;
        EXPECT_EQ(table[i].path, GetParam().table[i].path) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, WindowsBrowserTable, testing::ValuesIn(folder_cases),
                         test_support::case_name);

// Built from this machine's own folders rather than from given ones.
TEST(WindowsBrowserTable, ThisSystemsTableStartsWithTheFixedOne) {
    const auto& table = automation::system_browser_candidates();
    // At least five entries, so that the fifth, read below, exists.
    ASSERT_GE(table.size(), fixed_table.size() + 1);
    for (std::size_t i = 0; i < fixed_table.size(); ++i) EXPECT_EQ(table[i].path, fixed_table[i].path);
    // Wine names the user's local application data folder as Windows does.
    EXPECT_EQ(table[4].path.filename(), L"chrome.exe");
    EXPECT_NE(table[4].path.native().find(LR"(\AppData\Local\Google\Chrome\Application\)"),
              std::wstring::npos)
        << table[4].path;
}

}  // namespace

#endif
