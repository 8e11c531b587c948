// The browser's life: launched over pipes only, ended with nothing left behind, and its death
// noticed at once.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "browser/errors.h"
#include "browser/idle.h"
#include "browser/protocol/browser_process.h"
#include "browser_fixture.h"
#include "support/eventually.h"
#include "support/named_case.h"
#include "support/processes.h"

namespace browser_test {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so its table
// then counts no listeners.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The browser's process and everything it started, by walking parent links.
std::set<long> process_tree(long root) {
    // Repeats full passes over every process until one adds nothing, so a grandchild seen before
    // its parent in a pass is still taken in on a later one.
    std::set<long> tree{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (long pid : test_support::process_ids()) {
            if (!tree.count(pid) && tree.count(test_support::parent_of(pid))) grew = tree.insert(pid).second;
        }
    }
    return tree;
}

// The command line is split at NUL bytes; the first argument that starts with the prefix yields
// the text after its 16 characters, and an empty path means the flag was not there.
fs::path profile_of(long pid) {
    std::istringstream args(test_support::command_line_of(pid));
    for (std::string arg; std::getline(args, arg, '\0');) {
        if (arg.rfind("--user-data-dir=", 0) == 0) return arg.substr(16);
    }
    return {};
}

// Errors go to ec, so a process that has ended or an fd that cannot be read adds nothing instead
// of throwing.
std::set<std::string> socket_inodes(const std::set<long>& pids) {
    std::set<std::string> inodes;
    for (long pid : pids) {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            const std::string target = fs::read_symlink(fd.path(), ec).string();
            // A link such as "socket:[12345]" (14 characters) gives substr(8, 5), "12345": the
            // 8-character prefix and the closing bracket are dropped.
            if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    return inodes;
}

// Listening TCP sockets (state 0A) among the given socket inodes.
int tcp_listeners(const std::set<std::string>& inodes) {
    // Both the IPv4 and IPv6 tables are read; the tenth whitespace-separated field of each row is
    // the socket's inode, matched against the browser's own.
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(read_file(table));
        std::string line;
        std::getline(lines, line);  // header
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state == "0A" && inodes.count(inode)) ++count;
        }
    }
    return count;
}

// tree and profile are kept outside the block so they can be checked after the driver and its
// objects are gone.
TEST(Lifecycle, StoppingTheDriverLeavesNoProcessAndNoProfile) {
    TestServer server;
    server.start();
    std::set<long> tree;
    fs::path profile;
    {
        browser::Driver driver;
        auto browser = driver.launch(chromium());
        auto context = browser.new_context();
        auto page = context.new_page();
        page.goto_url(server.url("/basic.html"));
        tree = process_tree(browser.process_id());
        profile = profile_of(browser.process_id());
        // More than one process is required, so the later check that all of them ended covers
        // helpers and not only the browser.
        ASSERT_GT(tree.size(), 1u);
        ASSERT_FALSE(profile.empty());
        EXPECT_TRUE(fs::exists(profile));
        driver.stop();
        EXPECT_FALSE(browser.is_connected());
        EXPECT_THROW(page.locator("p").count(), browser::Error);
    }
    EXPECT_FALSE(fs::exists(profile)) << profile;
    // Helpers end by themselves once the browser has gone; give them a moment.
    for (long pid : tree) {
        // Each process of the tree gets its own wait, and a failure names the pid and its command
        // line.
        EXPECT_TRUE(test_support::eventually([&] { return !test_support::process_is_running(pid); }))
            << pid << " " << test_support::command_line_of(pid);
    }
}

TEST(Lifecycle, TheBrowserOpensNoTcpPort) {
    TestServer server;
    server.start();
    browser::Driver driver;
    auto browser = driver.launch(chromium());
    auto context = browser.new_context();
    auto page = context.new_page();
    page.goto_url(server.url("/basic.html"));
    const auto tree = process_tree(browser.process_id());
    // Checks both signs of a debugging port: no listening TCP socket held by any process of the
    // tree, and no port flag on any command line.
    EXPECT_EQ(tcp_listeners(socket_inodes(tree)), 0);
    for (long pid : tree) {
        EXPECT_EQ(test_support::command_line_of(pid).find("--remote-debugging-port"), std::string::npos);
    }
}

TEST(Lifecycle, ABrowserKilledDuringAWaitFailsItPromptly) {
    TestServer server;
    server.start();
    browser::Driver driver;
    auto browser = driver.launch(chromium());
    auto page = browser.new_context().new_page();
    page.goto_url(server.url("/basic.html"));
    const long pid = browser.process_id();
    // The 500 ms delay lets the wait below already be blocked when the browser dies.
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    });
    const auto start = Clock::now();
    try {
        page.locator("#never").wait_for({.timeout_ms = 30000});
        ADD_FAILURE() << "the wait succeeded";
    } catch (const browser::TimeoutError& e) {
        ADD_FAILURE() << "timed out instead: " << e.what();
    } catch (const browser::Error&) {
    }
    killer.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    // Later calls fail at once too.
    const auto later = Clock::now();
    // Even with a 30 s time-out, calls on the dead browser must throw within 5 s.
    EXPECT_THROW(page.locator("p").click({.timeout_ms = 30000}), browser::Error);
    EXPECT_THROW(browser.new_context(), browser::Error);
    EXPECT_LT(Clock::now() - later, std::chrono::seconds(5));
    EXPECT_FALSE(browser.is_connected());
}

TEST(Lifecycle, TheIdleHookRunsOnTheWaitingThreadWhileACallBlocks) {
    TestServer server;
    server.start();
    browser::Driver driver;
    auto page = driver.launch(chromium()).new_context().new_page();
    page.goto_url(server.url("/basic.html"));
    int calls = 0;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    // The hook records whether any call came from a thread other than the test's own.
    browser::set_idle_hook([&] {
        ++calls;
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_THROW(page.locator("#never").wait_for({.timeout_ms = 1000}), browser::TimeoutError);
    // Cleared before the asserts and before calls and elsewhere leave scope, since the hook holds
    // references to them.
    browser::set_idle_hook(nullptr);
    // At least every 50 ms over one second; generously counted.
    EXPECT_GE(calls, 10);
    EXPECT_FALSE(elsewhere);
}

TEST(Lifecycle, CloseEndsTheBrowser) {
    browser::Driver driver;
    auto browser = driver.launch(chromium());
    const auto profile = profile_of(browser.process_id());
    // close must both disconnect and remove the profile folder found from the command line.
    browser.close();
    EXPECT_FALSE(browser.is_connected());
    EXPECT_FALSE(fs::exists(profile));
    EXPECT_THROW(browser.new_context(), browser::Error);
}

// A front end's idle hook may end the very browser whose close is waiting for it to quit.
using browser::protocol::BrowserProcess;
struct ReentryCase : test_support::NamedCase {
    // A plain function pointer, filled from captureless lambdas in the instantiation.
    void (*end)(BrowserProcess&);
};

class IdleHookDuringClose : public testing::TestWithParam<ReentryCase> {};

TEST_P(IdleHookDuringClose, MayEndTheBrowserAgain) {
    const auto browser = BrowserProcess::launch(chromium());
    const long pid = browser->process_id();
    const fs::path profile = profile_of(pid);
    // Stopped, the browser cannot quit before close has waited for it at least once.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    int hook_calls = 0;
    browser::set_idle_hook([&] {
        // Only the first call acts: it resumes the stopped browser and ends it again from inside
        // close's wait; later calls return at once.
        if (hook_calls++ > 0) return;
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        GetParam().end(*browser);
    });
    browser->close();
    browser::set_idle_hook(nullptr);

    // Whichever way the browser was ended a second time, close must still finish with it
    // disconnected, its process gone and its profile removed.
    EXPECT_GE(hook_calls, 1);
    EXPECT_FALSE(browser->connected());
    EXPECT_FALSE(test_support::process_is_running(pid));
    EXPECT_FALSE(fs::exists(profile)) << profile;
}

INSTANTIATE_TEST_SUITE_P(Reentry, IdleHookDuringClose,
                         testing::Values(ReentryCase{"close", [](BrowserProcess& b) { b.close(); }},
                                         ReentryCase{"kill", [](BrowserProcess& b) { b.kill(); }}),
                         test_support::case_name);

TEST(Lifecycle, AMissingExecutableFails) {
    browser::Driver driver;
    // Launching a path that does not exist must throw browser::Error.
    EXPECT_THROW(driver.launch({.executable = "/nonexistent/chromium"}), browser::Error);
}

}  // namespace
}  // namespace browser_test
