// What an entry costs in a long address book against an empty one: N entries on the standard
// model whose book is empty, then on the same model whose book holds B other people already,
// in alternating rounds (a busy machine's drift falls on both alike; each round measures the list
// page alone as well). Prints the per-entry median
// of each and their ratio; the steps of an entry (between its log lines) whose medians differ
// most; and how much of the difference is Chromium's own work on the list: opening the list page
// in a page of its own, to DOMContentLoaded and its layout, with no query of ours, for both books,
// times the two lists an entry loads (after its "확인" and after its refresh), and what our looks
// at the open list cost, for both.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "browser/driver.h"
#include "marks.h"
#include "printer_sim/models.h"
#include "printer_sim/paths.h"
#include "printer_sim/printer_sim.h"
#include "support/test_browser.h"

namespace {

using bench::Clock;
using bench::Mark;
using bench::median;
using bench::ms_between;

// A log message as a step's name: the entry's own values left out.
std::string step_name(const std::string& message) {
    const std::size_t values = message.find("이름=");
    return values == std::string::npos ? message : message.substr(0, values);
}

struct Figures {
    std::vector<double> per_entry;
    std::map<std::string, std::vector<double>> steps;  // the time up to each line, by its step
};

// One run of `entries` on `model`; the entries' figures are added to `figures`.
void run_once(const printer_sim::Model& model, int entries, Figures& figures) {
    const std::vector<Mark> marks = bench::marked_run(model, entries).marks;

    // From each "등록 시작" to the next (the last: to the logout click), the refresh included.
    std::size_t start = marks.size();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const bool entry_starts = marks[i].message.starts_with("등록 시작: ");
        const bool run_ends = marks[i].message.starts_with("클릭: 로그아웃");
        if (start < marks.size() && (entry_starts || run_ends)) {
            figures.per_entry.push_back(ms_between(marks[start].at, marks[i].at));
            for (std::size_t k = start + 1; k <= i; ++k)
                figures.steps[step_name(marks[k].message)].push_back(
                    ms_between(marks[k - 1].at, marks[k].at));
        }
        if (entry_starts) start = i;
        if (run_ends) break;
    }
}

struct ListFigures {
    double open_ms = 0;  // Chromium opening the list page: to DOMContentLoaded and its layout
    double look_ms = 0;  // our look at the open list, as a run makes it
};

// The list page opened in a page of its own, logged in, `times` times: what Chromium takes for it
// with no query of ours, then what our looks at it take once it is laid out (its readiness, its
// "사용자 추가" and "새로 고침" links); the medians.
ListFigures list_page(const printer_sim::Model& model, int times) {
    printer_sim::Simulator printer(model);
    browser::Driver driver;
    browser::Browser chromium = driver.launch({.executable = test_support::test_browser(), .headless = true});
    browser::Page page = chromium.new_context().new_page();
    page.goto_url(printer.main_url());
    page.frame_locator("[title=\"머리글 영역\"]").get_by_role("link", "로그인").click();
    page.locator("input[name=\"userid_work\"]").fill("admin");
    page.get_by_role("button", "로그인").click();
    const std::string list_url =
        "http://" + printer.address() + std::string(printer_sim::paths::address_list);
    std::vector<double> opened, looked;
    for (int i = 0; i <= times; ++i) {
        const auto start = Clock::now();
        page.goto_url(list_url);
        page.locator("html").evaluate("(el) => el.getBoundingClientRect().height");
        const auto laid_out = Clock::now();
        page.get_by_text("완료됨").or_(page.get_by_text("완료")).first().wait_for();
        page.get_by_text("완료됨").first().is_visible();
        page.get_by_role("link", "사용자 추가").wait_for();
        page.get_by_role("link", "새로 고침").wait_for();
        if (i == 0) continue;  // the first warms the caches up
        opened.push_back(ms_between(start, laid_out));
        looked.push_back(ms_between(laid_out, Clock::now()));
    }
    return {median(opened), median(looked)};
}

ListFigures medians(const std::vector<ListFigures>& figures) {
    std::vector<double> open, look;
    for (const ListFigures& f : figures) {
        open.push_back(f.open_ms);
        look.push_back(f.look_ms);
    }
    return {median(open), median(look)};
}

}  // namespace

int main(int argc, char** argv) {
    const int entries = argc > 1 ? std::atoi(argv[1]) : 10;
    const int book = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    if (entries <= 0 || book <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: book_bench [ENTRIES [PEOPLE_IN_BOOK [ROUNDS]]]  (default 10 2000 3)\n");
        return 2;
    }
    // The run log's stdout copy is not what is measured here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;

    const printer_sim::Model empty;
    printer_sim::Model full;
    full.entries_before = printer_sim::other_people(book);
    Figures on_empty, on_full;
    std::vector<ListFigures> lists_empty, lists_full;
    for (int r = 0; r < rounds; ++r) {
        run_once(empty, entries, on_empty);
        run_once(full, entries, on_full);
        lists_empty.push_back(list_page(empty, 3));
        lists_full.push_back(list_page(full, 3));
    }
    const double per_empty = median(on_empty.per_entry);
    const double per_full = median(on_full.per_entry);
    std::fprintf(stderr, "%d entries x %d rounds, the standard model\n", entries, rounds);
    std::fprintf(stderr, "  per entry, empty book            %8.0f ms\n", per_empty);
    std::fprintf(stderr, "  per entry, %5d people in it     %8.0f ms\n", book, per_full);
    std::fprintf(stderr, "  ratio                            %8.2f\n", per_full / per_empty);

    std::vector<std::pair<double, std::string>> differences;
    for (const auto& [step, times] : on_full.steps) {
        const auto other = on_empty.steps.find(step);
        if (other == on_empty.steps.end()) continue;
        differences.push_back({median(times) - median(other->second), step});
    }
    std::sort(differences.rbegin(), differences.rend());
    std::fprintf(stderr, "  steps that cost more (median, up to the line):\n");
    for (std::size_t i = 0; i < differences.size() && i < 6; ++i)
        std::fprintf(stderr, "    %+7.0f ms  %s\n", differences[i].first, differences[i].second.c_str());

    const ListFigures list_empty = medians(lists_empty);
    const ListFigures list_full = medians(lists_full);
    // An entry opens the list twice: after its "확인" and after its refresh.
    const double chromium = 2 * (list_full.open_ms - list_empty.open_ms);
    const double ours = 2 * (list_full.look_ms - list_empty.look_ms);
    const double more = per_full - per_empty;
    std::fprintf(stderr, "  Chromium opening the list alone  %8.0f ms empty, %6.0f ms with %d people\n",
                 list_empty.open_ms, list_full.open_ms, book);
    std::fprintf(stderr, "  our look at the open list        %8.1f ms empty, %6.1f ms with %d people\n",
                 list_empty.look_ms, list_full.look_ms, book);
    std::fprintf(
        stderr,
        "  of the %.0f ms more per entry: Chromium's own two lists %.0f ms (%.0f%%), our looks %.0f ms\n",
        more, chromium, 100 * chromium / std::max(1.0, more), ours);
    std::fprintf(stderr, "  ratio without Chromium's own work on the list  %.2f\n",
                 (per_full - chromium) / per_empty);
    return 0;
}
