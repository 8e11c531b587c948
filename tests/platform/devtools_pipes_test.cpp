/*
 * Starts the fake_browser helper through platform::start_with_devtools_pipes and drives it as a
 * DevTools client. Requests go in through to_child as NUL-terminated JSON, and MessageReader reads
 * the replies from from_child; its next() is empty once that pipe has ended. The tests check that
 * arguments arrive unchanged and that, on POSIX, the child holds only descriptors 0 to 4. They
 * also check that the end of its standard error is kept, and that closing its input, destroying
 * the handle or a launcher's abrupt exit each end the child. A program that does not exist throws
 * std::system_error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "platform/child_process.h"
#include "platform/run_captured.h"
#include "support/devtools_messages.h"
#include "support/environment.h"
#include "support/eventually.h"
#include "support/processes.h"
#include "support/programs.h"

namespace {

std::filesystem::path fake_browser() { return test_support::helper_program("fake_browser"); }

using test_support::MessageReader;
using test_support::send;

TEST(DevToolsPipes, TheProgramGetsItsArgumentsAndAnswersOverThePipes) {
    // The profile path has a space and backslashes, and the last argument has inner quotes and
    // Korean text, so on Windows the command-line quoting is exercised; each argument must come
    // back byte for byte.
    const std::vector<std::string> args{"--remote-debugging-pipe", "--user-data-dir=C:\\temp dir\\profile",
                                        "--lang=ko", "주소록 \"스캔\""};
    auto browser = platform::start_with_devtools_pipes(fake_browser(), args);
    MessageReader reader(browser.from_child);

    // Two messages in one write: the NUL is what separates them.
    browser.to_child.write_all(
        nlohmann::json{{"id", 1}, {"method", "Test.argv"}}.dump() + '\0' +
        nlohmann::json{{"id", 2}, {"method", "Echo"}, {"params", {{"text", "홍길동"}}}}.dump() + '\0');
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["id"], 1);
    auto argv = (*first)["result"]["argv"].get<std::vector<std::string>>();
#ifdef _WIN32
    // The pipe handles are named by one argument added at the end.
    ASSERT_EQ(argv.size(), args.size() + 1);
    // The value names the two handle numbers, separated by a comma, that fake_browser parses to
    // find its input and output.
    EXPECT_TRUE(argv.back().starts_with("--remote-debugging-io-pipes=")) << argv.back();
    // Dropped so that what remains can be compared with the arguments passed in.
    argv.pop_back();
#endif
    EXPECT_EQ(argv, args);
    const auto second = reader.next();
    ASSERT_TRUE(second);
    // The reply has an "echo" only because the request carried params; Test.argv had none, so its
    // result holds just "argv".
    EXPECT_EQ(*second, (nlohmann::json{{"id", 2}, {"result", {{"echo", {{"text", "홍길동"}}}}}}));

    send(browser.to_child, {{"id", 3}, {"method", "Browser.close"}});
    const auto closed = reader.next();
    ASSERT_TRUE(closed);
    EXPECT_EQ((*closed)["id"], 3);
    // fake_browser returns after answering Browser.close, which closes its write end, so the
    // reader sees the end of the pipe.
    EXPECT_FALSE(reader.next()) << "the pipe ends once the program has exited";
    EXPECT_EQ(browser.process.wait(), 0);
}

#ifndef _WIN32
// The browser inherits its standard streams and the two pipes, and no other descriptor of ours.
TEST(DevToolsPipes, TheProgramStartsWithExactlyItsFiveDescriptors) {
    auto browser = platform::start_with_devtools_pipes(fake_browser(), {"--remote-debugging-pipe"});
    MessageReader reader(browser.from_child);
    send(browser.to_child, {{"id", 1}, {"method", "Test.fds"}});
    const auto reply = reader.next();
    ASSERT_TRUE(reply);
    // 0 to 2 are the standard streams, and fake_browser reads 3 and writes 4; any descriptor
    // leaked from the test process would show up as an extra entry.
    EXPECT_EQ((*reply)["result"]["fds"], (nlohmann::json{0, 1, 2, 3, 4}));
}
#endif

TEST(DevToolsPipes, TheLastLinesTheProgramWroteToItsStandardErrorAreKept) {
    const test_support::ScopedEnv lines("FAKE_BROWSER_STDERR_LINES", "100");
    const test_support::ScopedEnv exit_status("FAKE_BROWSER_EXIT", "1");
    auto browser = platform::start_with_devtools_pipes(fake_browser(), {"--remote-debugging-pipe"});
    EXPECT_EQ(browser.process.wait(), 1);
    // FAKE_BROWSER_EXIT makes the helper write its 100 lines and exit before opening the pipes;
    // the expected text is what fake_browser_complaint(81, 100) builds, and text() is given ten
    // seconds to gather it.
    EXPECT_EQ(browser.error_output.text(std::chrono::seconds(10)),
              test_support::fake_browser_complaint(81, 100));
}

TEST(DevToolsPipes, ClosingOurEndOfTheInputEndsTheProgram) {
    auto browser = platform::start_with_devtools_pipes(fake_browser(), {"--remote-debugging-pipe"});
    // fake_browser sees the end of its input on the next read and returns 0, because it was not
    // started with --linger.
    browser.to_child.close();
    MessageReader reader(browser.from_child);
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(browser.process.wait(), 0);
}

TEST(DevToolsPipes, DestroyingTheProcessEndsTheProgram) {
    long id = -1;
    platform::PipeEnd from_child;
    {
        auto browser = platform::start_with_devtools_pipes(fake_browser(), {"--remote-debugging-pipe"});
        id = browser.process.id();
        ASSERT_TRUE(test_support::process_is_running(id));
        from_child = std::move(browser.from_child);
    }
    // Checked right after the scope closes, so destroying the handle has already ended the
    // program.
    EXPECT_FALSE(test_support::process_is_running(id));
    MessageReader reader(from_child);
    EXPECT_FALSE(reader.next());
}

// Kill-on-close job on Windows, parent-death signal on Linux.
TEST(DevToolsPipes, TheProgramDiesWithTheProcessThatStartedItEvenWithoutCleanUp) {
    // The launcher starts fake_browser with --linger, so the browser would not end on its own when
    // its input goes; it prints the browser's id and calls _Exit(0).
    const auto run = platform::run_captured(test_support::helper_program("abandoning_launcher"), {});
    ASSERT_TRUE(run);
    ASSERT_EQ(run->exit_status, 0) << run->output;
    const long id = std::stol(run->output);
    // The end is asynchronous to the launcher's exit.
    EXPECT_TRUE(test_support::eventually([&] { return !test_support::process_is_running(id); }));
}

TEST(DevToolsPipes, AProgramThatDoesNotExistThrows) {
    const auto missing = fake_browser().parent_path() / "no-such-browser";
    // Built next to the real helper, so only the program's absence makes the start fail.
    EXPECT_THROW(platform::start_with_devtools_pipes(missing, {}), std::system_error);
}

}  // namespace
