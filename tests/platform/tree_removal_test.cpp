// Removing a folder with everything in it, never following a link: the links are real ones, made
// as the system makes them (support/links.h says what Wine makes instead of a junction).
#include "platform/tree_removal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "support/links.h"
#include "support/named_case.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win_tree_removal.h"
#include "support/environment.h"
#endif

namespace {

namespace fs = std::filesystem;
using Kind = test_support::FolderLink::Kind;

void put_file(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "data";
}

bool is_there(const fs::path& path) { return fs::exists(fs::symlink_status(path)); }

// What lies outside the tree and must stay whatever the removal meets.
const std::vector<fs::path> outside_files = {"outside/Cookies", "outside/Default/Preferences"};

struct LinkCase : test_support::NamedCase {
    fs::path link;       // where the link to "outside" is made, in the test's folder
    bool contents_only;  // remove_contents(tree) rather than remove_tree(tree)
};

class LinkInTheWay : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkInTheWay, TheLinkGoesItselfAndWhatItPointsToStays) {
    const LinkCase& c = GetParam();
    platform::TempDir base("tree-removal-test-");
    for (const fs::path& file : outside_files) put_file(base.path() / file);
    const fs::path tree = base.path() / "tree";
    if (c.link != "tree") {
        put_file(tree / "Local State");
        put_file(tree / "Default" / "Cache" / "data_0");
    }
    const test_support::FolderLink link(base.path() / c.link, base.path() / "outside");
    if (link.kind() == Kind::none) GTEST_SKIP() << "no link to a folder can be made here";

    const std::error_code error =
        c.contents_only ? platform::remove_contents(tree, {}) : platform::remove_tree(tree);
    for (const fs::path& file : outside_files) EXPECT_TRUE(fs::exists(base.path() / file)) << file;
    if (c.contents_only) {
        EXPECT_TRUE(error) << "a link is no folder to empty";
        EXPECT_TRUE(is_there(base.path() / c.link));
    } else if (link.kind() == Kind::native) {
        EXPECT_FALSE(error) << error.message();
        EXPECT_FALSE(is_there(tree));
    } else {
        // Wine opens what its link points to, and a delete through that handle would remove the
        // target: the removal leaves the link and says so.
        EXPECT_TRUE(error);
        EXPECT_TRUE(is_there(base.path() / c.link));
        EXPECT_FALSE(is_there(tree / "Local State"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkInTheWay,
                         testing::Values(LinkCase{{"inside_the_tree"}, "tree/Default/linked", false},
                                         LinkCase{{"the_tree_itself"}, "tree", false},
                                         LinkCase{{"the_folder_to_empty"}, "tree", true}),
                         test_support::case_name);

TEST(TreeRemoval, RemovesReadOnlyFilesAndWhatLiesDeeperThanAPathReaches) {
    platform::TempDir base("tree-removal-test-");
    const fs::path tree = base.path() / "tree";
    put_file(tree / "read-only");
    fs::permissions(tree / "read-only", fs::perms::owner_read);
#ifdef _WIN32
    // Deeper than MAX_PATH: only the extended form of a path reaches there.
    fs::path deep = L"\\\\?\\" + fs::absolute(tree).native();
#else
    fs::path deep = tree;
#endif
    for (int level = 0; level < 30; ++level) deep /= "folder-" + std::to_string(level);
    put_file(deep / "Cookies");
    ASSERT_TRUE(fs::exists(deep / "Cookies"));

    const std::error_code error = platform::remove_tree(tree);
    EXPECT_FALSE(error) << error.message();
    EXPECT_FALSE(is_there(tree));
}

TEST(TreeRemoval, KeepsTheEntryAskedForAndCountsAMissingPathAsRemoved) {
    platform::TempDir base("tree-removal-test-");
    const fs::path tree = base.path() / "tree";
    put_file(tree / "scan-addressbook.lock");
    put_file(tree / "Default" / "Cookies");
    EXPECT_FALSE(platform::remove_contents(tree, "scan-addressbook.lock"));
    EXPECT_TRUE(fs::exists(tree / "scan-addressbook.lock"));
    EXPECT_FALSE(is_there(tree / "Default"));

    EXPECT_FALSE(platform::remove_tree(tree));
    EXPECT_FALSE(is_there(tree));
    EXPECT_FALSE(platform::remove_tree(tree));
    EXPECT_FALSE(platform::remove_contents(tree, {}));
}

#ifdef _WIN32
// The folder is open; then its path is made to lead elsewhere: the removal through the handle
// works on the folder it holds.
struct SwapCase : test_support::NamedCase {
    bool link;  // what takes the folder's place: a link to "outside", or a folder of its own
};

class RemovalByHandle : public testing::TestWithParam<SwapCase> {};

TEST_P(RemovalByHandle, RemovesTheFolderItHoldsNotWhatNowSitsAtItsPath) {
    platform::TempDir base("tree-removal-test-");
    for (const fs::path& file : outside_files) put_file(base.path() / file);
    const fs::path profile = base.path() / "profile";
    put_file(profile / "Local State");
    put_file(profile / "Default" / "Cookies");
    HANDLE held = CreateFileW(profile.c_str(), DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    const fs::path moved = base.path() / "moved";
    ASSERT_TRUE(MoveFileW(profile.c_str(), moved.c_str())) << GetLastError();
    std::optional<test_support::FolderLink> link;
    if (GetParam().link) {
        link.emplace(profile, base.path() / "outside");
        if (link->kind() == Kind::none) {
            CloseHandle(held);
            GTEST_SKIP() << "no link to a folder can be made here";
        }
    } else {
        put_file(profile / "newcomer");
    }

    const std::error_code error = platform::win::remove_open_folder(held);
    CloseHandle(held);
    for (const fs::path& file : outside_files) EXPECT_TRUE(fs::exists(base.path() / file)) << file;
    EXPECT_TRUE(is_there(profile));
    if (!GetParam().link) {
        EXPECT_TRUE(fs::exists(profile / "newcomer"));
    }
    // Wine deletes by the name a file was opened with, and only while that name still leads to
    // the same file: there nothing in the moved folder goes, and the removal says its folder is
    // not empty.
    if (!test_support::running_under_wine()) {
        EXPECT_FALSE(error) << error.message();
        EXPECT_FALSE(is_there(moved));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovalByHandle,
                         testing::Values(SwapCase{{"a_link"}, true}, SwapCase{{"another_folder"}, false}),
                         test_support::case_name);
#endif

}  // namespace
