/*
 * Tests platform::run_captured by starting small fake programs and checking the captured output,
 * the exit status, and when a start is refused. Each RunCaptured test gets a fresh bin folder and
 * a PATH that names only that folder, so a bare name can only reach a fake the test put there. A
 * result that tests false means the program could not be started or was ended at its time limit.
 * Otherwise the result carries output, with standard error merged in, and exit_status.
 */
#include "platform/run_captured.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/eventually.h"
#include "support/processes.h"
#include "support/programs.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using test_support::install_fake;

// Every fake lives in a folder of the test's own, and PATH names only that folder.
class RunCaptured : public testing::Test {
protected:
    // bin is declared before path, so the folder exists before PATH names it; members are
    // destroyed in reverse order, so PATH is restored before the folder goes.
    platform::TempDir bin{"run-captured-bin-"};
    test_support::ScopedEnv path{"PATH", test_support::utf8(bin.path())};
};

// Each argument is followed by a NUL, which is exactly what echo-args prints; {"", "x"} becomes
// "\0x\0", so an empty argument still shows as its own terminator.
std::string nul_joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args) joined += a + '\0';
    return joined;
}

TEST_F(RunCaptured, ArgumentsReachTheProgramUnchanged) {
    install_fake(bin.path(), "echo-args");
    // Each row must arrive as the same arguments, unchanged: quotes, backslashes before a quote
    // and at the end, non-ASCII text, an empty argument, shell and cmd metacharacters, a tab and a
    // newline.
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

// elsewhere is not on PATH, so a run that succeeds shows that the full path was used as given.
TEST_F(RunCaptured, AFullPathIsUsedAsGivenWithoutTheSearch) {
    platform::TempDir elsewhere("run-captured-elsewhere-");
    const auto program = install_fake(elsewhere.path(), "exit-7");
    const auto run = platform::run_captured(program, {});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_status, 7);
}

TEST_F(RunCaptured, AProgramThatEndsWithinItsTimeLimitIsCollectedAsAlways) {
    install_fake(bin.path(), "mixed");
    const auto run = platform::run_captured("mixed", {}, std::chrono::seconds(20));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "one\ntwo\nthree\n");
    EXPECT_EQ(run->exit_status, 0);
}

// A program that never ends, and whose child holds its output open as well, is ended at the time
// limit together with that child; nothing of its output is taken.
TEST_F(RunCaptured, AProgramStillRunningAtItsTimeLimitIsEndedWithWhatItStarted) {
#ifdef _WIN32
    install_fake(bin.path(), "hang");
#else
    // The script starts sleep in the background, writes its pid to the file named by its first
    // argument, then waits, so both it and its child hold the output open.
    test_support::write_script(bin.path(), "hang",
                               "/bin/sleep 600 &\necho $! > \"$1\"\necho started\nwait\n");
#endif
    const auto pid_file = bin.path() / "child.pid";
    const auto started = std::chrono::steady_clock::now();
    const auto run =
        platform::run_captured("hang", {test_support::utf8(pid_file)}, std::chrono::milliseconds(1500));
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_FALSE(run);
    // At least 1500 ms shows the limit was waited out; under 10 s shows sleep 600 was not.
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::seconds(10)) << "it waited for the program instead";
    long child = 0;
    ASSERT_TRUE(std::ifstream(pid_file) >> child) << "the program never started its child";
    // Killed at once; gone as soon as the system has reaped it.
    EXPECT_TRUE(test_support::eventually([&] { return !test_support::process_is_running(child); }))
        << "its child " << child << " still runs";
}

#ifdef _WIN32
// Windows itself would look in the current folder before PATH; the runner must not.
TEST_F(RunCaptured, AProgramInTheCurrentFolderIsNotRunByName) {
    // The fake sits only in the current folder, not in bin; the current folder is restored before
    // the check, and no result is expected.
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
