#include "platform/run_captured.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/programs.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using test_support::install_fake;

// Every fake lives in a folder of the test's own, and PATH names only that folder.
class RunCaptured : public testing::Test {
protected:
    platform::TempDir bin{"run-captured-bin-"};
    test_support::ScopedEnv path{"PATH", test_support::utf8(bin.path())};
};

std::string nul_joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args) joined += a + '\0';
    return joined;
}

TEST_F(RunCaptured, ArgumentsReachTheProgramUnchanged) {
    install_fake(bin.path(), "echo-args");
    const std::vector<std::vector<std::string>> rows{
        {"plain"},
        {"two words", "  padded  "},
        {"say \"hi\"", "\"", "a\\\"b"},
        {"C:\\Program Files\\", "trailing\\\\", "back\\slash"},
        {"홍길동", "스캔 주소록 \"등록\"", "e-mail@예시.kr"},
        {"", "after an empty one"},
        {"$HOME", "%PATH%", "*", "a|b", "c&d", "<in>", "'single'"},
        {"tab\there", "line\nbreak"},
    };
    for (const auto& args : rows) {
        SCOPED_TRACE(nul_joined(args));
        const auto run = platform::run_captured("echo-args", args);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->exit_status, 0);
        EXPECT_EQ(run->output, nul_joined(args));
    }
}

TEST_F(RunCaptured, StandardErrorArrivesInTheSameStreamInOrder) {
    install_fake(bin.path(), "mixed");
    const auto run = platform::run_captured("mixed", {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "one\ntwo\nthree\n");
    EXPECT_EQ(run->exit_status, 0);
}

TEST_F(RunCaptured, ReportsTheExitStatus) {
    install_fake(bin.path(), "exit-7");
    const auto run = platform::run_captured("exit-7", {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_status, 7);
    EXPECT_EQ(run->output, "");
}

TEST_F(RunCaptured, AProgramThatIsNotFoundCannotBeStarted) {
    EXPECT_FALSE(platform::run_captured("no-such-program", {"-v"}));
    EXPECT_FALSE(platform::run_captured(bin.path() / "no-such-program", {}));
}

TEST_F(RunCaptured, AFullPathIsUsedAsGivenWithoutTheSearch) {
    platform::TempDir elsewhere("run-captured-elsewhere-");
    const auto program = install_fake(elsewhere.path(), "exit-7");
    const auto run = platform::run_captured(program, {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_status, 7);
}

#ifdef _WIN32
// Windows itself would look in the current folder before PATH; the runner must not.
TEST_F(RunCaptured, AProgramInTheCurrentFolderIsNotRunByName) {
    platform::TempDir work("run-captured-cwd-");
    install_fake(work.path(), "echo-args");
    wchar_t old_dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old_dir);
    ASSERT_TRUE(SetCurrentDirectoryW(work.path().c_str()));
    const auto run = platform::run_captured("echo-args", {"planted"});
    SetCurrentDirectoryW(old_dir);
    EXPECT_FALSE(run);
}
#endif

}  // namespace
