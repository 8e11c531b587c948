// Result files: written whole or not at all, and an input never taken for another file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/replace_file.h"
#include "platform/same_file.h"
#include "platform/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReplaceFile, PutsTheNewBytesInPlaceAndLeavesNothingBeside) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path path = folder.path() / "결과.json";
    write(path, "old");
#ifndef _WIN32
    chmod(path.c_str(), 0640);
#endif
    ASSERT_EQ(platform::replace_file(path, "new\r\n"), std::nullopt);
    ASSERT_EQ(platform::replace_file(folder.path() / "새.csv", "made"), std::nullopt);

    EXPECT_EQ(contents(path), "new\r\n");
    EXPECT_EQ(contents(folder.path() / "새.csv"), "made");
    EXPECT_EQ(entries(folder.path()), (std::vector<fs::path>{"결과.json", "새.csv"}));
#ifndef _WIN32
    struct stat written {};
    stat(path.c_str(), &written);
    EXPECT_EQ(written.st_mode & 0777, 0640u);  // the file's own permissions, kept
#endif
}

// A rename that cannot happen: the old contents stay, and so does nothing of the new.
TEST(ReplaceFile, AFailureLeavesTheOldAsItWasAndSaysWhy) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path taken = folder.path() / "folder.csv";
    fs::create_directory(taken);
    write(taken / "inside.txt", "kept");

    const std::optional<std::string> problem = platform::replace_file(taken, "new");
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->empty());
    EXPECT_EQ(contents(taken / "inside.txt"), "kept");
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{"folder.csv"});
    EXPECT_TRUE(platform::replace_file(folder.path() / "no-such-folder" / "x.csv", "new").has_value());
}

TEST(SameFile, HoweverItIsReached) {
    const platform::TempDir folder("same-file-test-");
    const fs::path list = folder.path() / "명단.csv";
    write(list, "Kim,kim@example.com\n");
    fs::create_directory(folder.path() / "sub");
    const fs::path spelt_again = folder.path() / "sub" / ".." / "." / "명단.csv";
    EXPECT_TRUE(platform::same_file(list, list));
    EXPECT_TRUE(platform::same_file(list, spelt_again));
    EXPECT_FALSE(platform::same_file(list, folder.path() / "결과.json"));
    // Neither there yet: by their spelling.
    EXPECT_TRUE(platform::same_file(folder.path() / "a.json", folder.path() / "sub" / ".." / "a.json"));
    EXPECT_FALSE(platform::same_file(folder.path() / "a.json", folder.path() / "b.json"));
#ifdef _WIN32
    EXPECT_TRUE(platform::same_file(list, folder.path() / "SUB" / ".." / "명단.CSV"));
    EXPECT_TRUE(platform::same_file(folder.path() / "A.json", folder.path() / "a.JSON"));
#else
    fs::create_symlink(list, folder.path() / "link.csv");
    fs::create_hard_link(list, folder.path() / "hard.csv");
    EXPECT_TRUE(platform::same_file(list, folder.path() / "link.csv"));
    EXPECT_TRUE(platform::same_file(folder.path() / "hard.csv", list));
    fs::create_directory_symlink(folder.path() / "sub", folder.path() / "sub-link");
    EXPECT_TRUE(platform::same_file(folder.path() / "sub" / "r.json", folder.path() / "sub-link" / "r.json"));
#endif
}

}  // namespace
