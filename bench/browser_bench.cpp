// Prints medians of what the browser layer costs, next to the browser's own start-up.
// Usage: browser_bench [browser executable] [runs]; the browser defaults to the tests' own.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "browser/protocol/browser_process.h"
#include "browser/protocol/launch_args.h"
#include "platform/child_process.h"
#include "platform/temp_dir.h"
#include "support/test_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

// Steady clock, so a wall-clock change during a run cannot skew the milliseconds.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy to sort, leaving the caller's order alone; an even count averages the two
// middle values, e.g. {4, 1, 3, 2} sorts to 1 2 3 4 and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Calls `once` exactly `runs` times, one after another, and keeps each result in order.
std::vector<double> repeat(int runs, const std::function<double()>& once) {
    std::vector<double> values;
    for (int i = 0; i < runs; ++i) values.push_back(once());
    return values;
}

void report(const char* what, const std::vector<double>& values, const char* unit = "ms") {
    std::printf("%-58s %9.2f %s  (median of %zu)\n", what, median(values), unit, values.size());
    // Flushed so each line shows up as soon as its measurement ends, not when the bench exits.
    std::fflush(stdout);
}

// BENCH_PAGES is a directory path given at build time; the URL points at a page file in it.
std::string page_url(const char* name) { return std::string("file://") + BENCH_PAGES + "/" + name; }

// The browser with our flags, spoken to by hand: start to the first protocol answer.
double raw_start(const browser::LaunchOptions& options) {
    // Its path goes into the launch arguments, so each start gets a profile directory of its own.
    platform::TempDir profile("browser-bench-");
    const auto start = Clock::now();
    auto started = platform::start_with_devtools_pipes(
        options.executable, browser::protocol::launch_args(options, profile.path()));
    // Messages on the DevTools pipe end in a NUL byte; the reply is read until its first NUL, or
    // until read_some returns 0 when the pipe closes.
    started.to_child.write_all(std::string(R"({"id":1,"method":"Browser.getVersion","params":{}})") + '\0');
    std::string answer;
    char buffer[4096];
    while (answer.find('\0') == std::string::npos) {
        const auto n = started.from_child.read_some(buffer, sizeof buffer);
        if (n == 0) break;
        answer.append(buffer, n);
    }
    // Taken before the kill, so the browser's teardown is not part of the start time.
    const double elapsed = ms_since(start);
    started.process.kill();
    return elapsed;
}

double launch_only(const browser::LaunchOptions& options) {
    browser::Driver driver;
    const auto start = Clock::now();
    driver.launch(options);
    return ms_since(start);
}

double launch_to_page(const browser::LaunchOptions& options) {
    browser::Driver driver;
    const auto start = Clock::now();
    auto page = driver.launch(options).new_context().new_page();
    return ms_since(start);
}

// System clock, not steady: the page's performance.timeOrigin + performance.now() is also
// wall-clock time, so only this clock gives a comparable value.
double epoch_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// From a change in the page (its own clock) to our wait returning (ours; the same wall clock).
double wait_latency(browser::Page& page) {
    page.goto_url(page_url("basic.html"));
    // The page itself adds #late 200 ms later and records when it did, so the wait below must
    // notice the change rather than find it already there.
    page.locator("body").evaluate(
        "(body) => setTimeout(() => { window.changed_at = performance.timeOrigin + performance.now();"
        " const p = document.createElement('p'); p.id = 'late'; body.appendChild(p); p.textContent = 'x'; }, "
        "200)");
    page.locator("#late").wait_for({.timeout_ms = 10000});
    const double noticed = epoch_ms();
    // The noticed time is taken before this evaluate, so the evaluate's round trip is not counted.
    const double changed = page.locator("#late").evaluate("() => window.changed_at").get<double>();
    return noticed - changed;
}

double cpu_percent_while_waiting(browser::Page& page, int wait_ms) {
    page.goto_url(page_url("basic.html"));
    // RUSAGE_SELF counts this process only; the browser's own CPU is not included.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    // #never does not exist, so the wait always runs into its timeout; that is the expected end.
    try {
        page.locator("#never").wait_for({.timeout_ms = wait_ms});
    } catch (const browser::TimeoutError&) {
    }
    const double wall = ms_since(start);
    getrusage(RUSAGE_SELF, &after);
    auto cpu_ms = [](const rusage& r) {
        // User plus system time, in ms; e.g. 0.5 s of CPU over a 3000 ms wait gives 100 × 500 /
        // 3000 ≈ 16.7 % of a core.
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    return 100.0 * (cpu_ms(after) - cpu_ms(before)) / wall;
}

}  // namespace

int main(int argc, char** argv) {
    const browser::LaunchOptions options{
        .executable = argc > 1 ? std::filesystem::path(argv[1]) : test_support::test_browser(),
        .headless = true};
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    std::printf("browser: %s, headless\n", options.executable.c_str());

    // Alternated, so that a slow spell of the machine hits both alike.
    std::vector<double> raw, launched;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(raw_start(options));
        launched.push_back(launch_only(options));
    }
    report("browser start to first protocol answer (by hand)", raw);
    report("Driver::launch to ready browser", launched);
    // Above 1 means the Driver takes longer than the bare start-and-first-answer.
    std::printf("%-58s %9.3f x\n", "  ratio", median(launched) / median(raw));
    report("launch + new_context + new_page", repeat(runs, [&] { return launch_to_page(options); }));

    // The protocol layer without the Driver, so the 200 round trips time only a call and its
    // answer.
    auto process = browser::protocol::BrowserProcess::launch(options);
    report("protocol round trip (Browser.getVersion)", repeat(200, [&] {
               const auto start = Clock::now();
               process->call("Browser.getVersion");
               return ms_since(start);
           }));
    process->close();

    browser::Driver driver;
    auto browser = driver.launch(options);
    auto page = browser.new_context().new_page();
    // One page, loaded once; all 50 clicks hit the same #target.
    page.goto_url(page_url("actions.html"));
    report("one click on a local page", repeat(50, [&] {
               const auto start = Clock::now();
               page.locator("#target").click();
               return ms_since(start);
           }));
    // Each of the 20 calls loads basic.html again, so no earlier #late is still in the page.
    report("condition true in the page to wait_for noticing", repeat(20, [&] { return wait_latency(page); }));
    report("CPU of this process while idle-waiting",
           repeat(3, [&] { return cpu_percent_while_waiting(page, 3000); }), "% of a core");
    return 0;
}
