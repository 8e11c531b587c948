// Folders marked live by the process that uses them, and the sweep of those left behind: real
// processes hold the marks and end.
#include "platform/abandoned_dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/dir_lock.h"
#include "platform/run_captured.h"
#include "platform/temp_dir.h"
#include "support/devtools_messages.h"
#include "support/environment.h"
#include "support/named_case.h"
#include "support/programs.h"
#include "support/unremovable.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

const std::string prefix = "sweep-test-profile-";

std::set<std::string> names_of(const std::vector<fs::path>& paths) {
    std::set<std::string> names;
    for (const auto& p : paths) names.insert(test_support::utf8(p.filename()));
    return names;
}

// Another process (fake_browser) holding a folder marked live, as a browser's owner does.
struct Marker {
    platform::DevToolsProcess helper;
    fs::path dir;
};

Marker start_marker() {
    Marker marker{platform::start_with_devtools_pipes(test_support::helper_program("fake_browser"),
                                                      {"--remote-debugging-pipe"}),
                  {}};
    test_support::send(marker.helper.to_child,
                       {{"id", 1}, {"method", "Test.markDir"}, {"params", {{"prefix", prefix}}}});
    const auto reply = test_support::MessageReader(marker.helper.from_child).next();
    if (!reply) throw std::runtime_error("the marker ended without answering");
    const std::string path = (*reply)["result"]["path"];
    marker.dir = test_support::path_from_utf8(path);
    return marker;
}

TEST(AbandonedDirs, AFolderStaysWhileItsProcessLivesAndGoesOnceThatHasEnded) {
    test_support::PrivateTempFolder temp;
    Marker live = start_marker();
    Marker ended = start_marker();
    platform::TempDir own(prefix, platform::TempDir::Mark::live);  // this process's own
    ASSERT_TRUE(fs::is_directory(ended.dir));
    ended.helper.process.kill();  // no clean-up: the folder stays, its lock goes with the process

    const platform::Sweep sweep = platform::remove_abandoned_temp_dirs(prefix);
    EXPECT_EQ(names_of(sweep.removed), std::set<std::string>{test_support::utf8(ended.dir.filename())});
    EXPECT_TRUE(sweep.not_removed.empty());
    EXPECT_FALSE(fs::exists(ended.dir));
    EXPECT_TRUE(fs::is_directory(live.dir));
    EXPECT_TRUE(fs::is_directory(own.path()));

    // The sweep did not disturb the marks it left: a second one leaves the same folders.
    EXPECT_TRUE(platform::remove_abandoned_temp_dirs(prefix).removed.empty());
    live.helper.to_child.close();
    EXPECT_EQ(live.helper.process.wait(), 0);
    EXPECT_FALSE(fs::exists(live.dir)) << "a marker that ends normally removes its folder";
}

// A folder whose removal failed is no longer marked: once it can go, the next sweep removes it.
TEST(AbandonedDirs, AFolderWhoseRemovalFailedGoesWithALaterSweep) {
    test_support::PrivateTempFolder temp;
    platform::TempDir dir(prefix, platform::TempDir::Mark::live);
    const fs::path path = dir.path();
    {
        test_support::Unremovable stuck(path);
        if (!stuck.works()) GTEST_SKIP() << "nothing here can stop a removal";
        ASSERT_FALSE(dir.remove());
        const platform::Sweep sweep = platform::remove_abandoned_temp_dirs(prefix);
        EXPECT_TRUE(sweep.removed.empty());
        EXPECT_EQ(sweep.not_removed, std::vector<fs::path>{path});
    }
    const platform::Sweep sweep = platform::remove_abandoned_temp_dirs(prefix);
    EXPECT_EQ(sweep.removed, std::vector<fs::path>{path});
    EXPECT_FALSE(fs::exists(path));
}

// A folder marked by a process that has ended: the lock file is there and nobody holds it.
void make_marked(const fs::path& dir) {
    fs::create_directory(dir);
    platform::DirLock::create(dir);
}

void make_old(const fs::path& path) {
#ifdef _WIN32
    // The C runtime cannot set a folder's times on Windows: only a handle with backup semantics can.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << GetLastError();
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= 36'000'000'000ULL;  // an hour, in 100 ns
    const FILETIME old{time.LowPart, time.HighPart};
    const bool set = SetFileTime(handle, nullptr, nullptr, &old);
    CloseHandle(handle);
    ASSERT_TRUE(set) << GetLastError();
#else
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
#endif
}

void put_file(const fs::path& path) { std::ofstream(path) << "data"; }

struct SweepCase : test_support::NamedCase {
    // Puts what the case is about into the temporary folder; false when it cannot be made here.
    bool (*make)(const fs::path& base);
    std::vector<std::string> kept;  // paths under the temporary folder
    std::vector<std::string> gone;  // folders directly in it
};

class Sweeping : public testing::TestWithParam<SweepCase> {};

TEST_P(Sweeping, RemovesOnlyWhatWasLeftBehind) {
    const SweepCase& c = GetParam();
    test_support::PrivateTempFolder temp;
    if (!c.make(temp.path())) GTEST_SKIP() << "cannot be set up here";

    const platform::Sweep sweep = platform::remove_abandoned_temp_dirs(prefix);
    for (const auto& kept : c.kept) EXPECT_TRUE(fs::exists(fs::symlink_status(temp.path() / kept))) << kept;
    for (const auto& gone : c.gone) EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / gone))) << gone;
    EXPECT_EQ(names_of(sweep.removed), std::set<std::string>(c.gone.begin(), c.gone.end()));
    EXPECT_TRUE(sweep.not_removed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sweeping,
    testing::Values(
        SweepCase{"marked_by_an_ended_process",
                  [](const fs::path& base) {
                      make_marked(base / (prefix + "a"));
                      put_file(base / (prefix + "a") / "Cookies");
                      return true;
                  },
                  {},
                  {prefix + "a"}},
        // Being made, or made by an older version: taken for left behind only once old.
        SweepCase{"unmarked_and_recent",
                  [](const fs::path& base) { return fs::create_directory(base / (prefix + "a")); },
                  {prefix + "a"},
                  {}},
        SweepCase{"unmarked_and_old",
                  [](const fs::path& base) {
                      fs::create_directory(base / (prefix + "a"));
                      make_old(base / (prefix + "a"));
                      return true;
                  },
                  {},
                  {prefix + "a"}},
        SweepCase{"another_name",
                  [](const fs::path& base) {
                      make_marked(base / "other-profile-a");
                      return true;
                  },
                  {"other-profile-a"},
                  {}},
        SweepCase{"a_file_named_like_one",
                  [](const fs::path& base) {
                      put_file(base / (prefix + "a"));
                      make_old(base / (prefix + "a"));
                      return true;
                  },
                  {prefix + "a"},
                  {}}
#ifndef _WIN32
        ,
        // The link must not lead the sweep to a folder that would itself qualify.
        SweepCase{"a_link_named_like_one",
                  [](const fs::path& base) {
                      make_marked(base / "elsewhere");
                      put_file(base / "elsewhere" / "data");
                      make_old(base / "elsewhere");
                      fs::create_directory_symlink(base / "elsewhere", base / (prefix + "a"));
                      return true;
                  },
                  {prefix + "a", "elsewhere", "elsewhere/data", "elsewhere/scan-addressbook.lock"},
                  {}},
        SweepCase{"a_link_inside_one",
                  [](const fs::path& base) {
                      fs::create_directory(base / "elsewhere");
                      put_file(base / "elsewhere" / "data");
                      make_marked(base / (prefix + "a"));
                      fs::create_directory_symlink(base / "elsewhere", base / (prefix + "a") / "Default");
                      return true;
                  },
                  {"elsewhere/data"},
                  {prefix + "a"}},
        SweepCase{"another_users",
                  [](const fs::path& base) {
                      if (geteuid() != 0) return false;  // only root can give a folder away
                      make_marked(base / (prefix + "a"));
                      return chown((base / (prefix + "a")).c_str(), 65534, 65534) == 0;
                  },
                  {prefix + "a"},
                  {}}
#endif
        ),
    test_support::case_name);

#ifndef _WIN32
// Programs started while a folder is marked (printer discovery runs some) get no copy of its
// lock, which would keep it held after this process had ended.
TEST(AbandonedDirs, AProgramStartedMeanwhileGetsNoDescriptorOfTheLock) {
    test_support::PrivateTempFolder temp;
    platform::TempDir marked(prefix, platform::TempDir::Mark::live);
    const auto run = platform::run_captured("/bin/sh", {"-c", "ls -l /proc/$$/fd/"});
    ASSERT_TRUE(run);
    ASSERT_EQ(run->exit_status, 0) << run->output;
    EXPECT_EQ(run->output.find("scan-addressbook.lock"), std::string::npos) << run->output;
}
#endif

}  // namespace
