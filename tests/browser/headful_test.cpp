// A shown browser, on an X server of the test's own (Xvfb): the administrator sees exactly one
// browser window, the one the run works in.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>

#include "browser/protocol/browser_process.h"
#include "browser_fixture.h"
#include "platform/run_captured.h"
#include "support/environment.h"
#include "support/eventually.h"

extern char** environ;

namespace browser_test {

namespace {

using browser::protocol::BrowserProcess;

// An Xvfb on a display it picks itself (-displayfd), ended with the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);  // dup2 keeps it open in Xvfb
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp", nullptr};
        if (posix_spawn(&pid_, xvfb, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        // The display's number and a line break, once it accepts clients; nothing if it failed.
        std::string number;
        for (char c; read(ready[0], &c, 1) == 1 && c != '\n';) number += c;
        close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    static constexpr const char* xvfb = "/usr/bin/Xvfb";
    const std::string& name() const { return display_; }  // empty when it did not start

private:
    pid_t pid_ = -1;
    std::string display_;
};

constexpr const char* xdotool = "/usr/bin/xdotool";

// The browser windows the X server shows (mapped top-level windows of Chromium's class).
int shown_browser_windows() {
    const auto found = platform::run_captured(xdotool, {"search", "--onlyvisible", "--class", "chromium"});
    if (!found) return -1;
    std::istringstream ids(found->output);
    int count = 0;
    for (std::string id; std::getline(ids, id);) count += !id.empty();
    return count;
}

// The windows that hold the browser's pages, as the browser itself counts them.
std::set<int> windows_of_pages(BrowserProcess& browser) {
    std::set<int> windows;
    const auto targets = browser.call("Target.getTargets");
    for (const auto& target : targets["targetInfos"]) {
        if (target.value("type", std::string()) != "page") continue;
        const auto window = browser.call("Browser.getWindowForTarget", {{"targetId", target["targetId"]}});
        windows.insert(window.value("windowId", -1));
    }
    return windows;
}

TEST(Headful, AShownBrowserShowsOneWindowTheOneItsContextsPageIsIn) {
    for (const char* tool : {VirtualDisplay::xvfb, xdotool}) {
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " is not installed: no X server to show a browser on";
    }
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // For this process and the browsers it starts.
    const test_support::ScopedEnv using_it("DISPLAY", display.name());
    TestServer server;
    server.start();

    const auto process = BrowserProcess::launch({.executable = chromium().executable, .headless = false});
    EXPECT_TRUE(process->call("Browser.getVersion").contains("product"));
    browser::Browser browser(process);
    auto context = browser.new_context();
    auto page = context.new_page();
    page.goto_url(server.url("/basic.html"));
    EXPECT_EQ(page.locator("p.item").count(), 3);

    EXPECT_EQ(windows_of_pages(*process).size(), 1u);
    // Mapped by the time the page has loaded; allow the X server a moment all the same.
    test_support::eventually([] { return shown_browser_windows() >= 1; });
    EXPECT_EQ(shown_browser_windows(), 1);
    browser.close();
}

}  // namespace
}  // namespace browser_test
