// Ctrl+C typed in the terminal during a run of the console program: the terminal interrupts its
// whole foreground group, and only the program may hear it. The first stops the run after the
// current entry, logged out, with the report written; a second ends it at once, and still no
// browser and no profile (the printer's session cookie) stays behind.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "cli_fixture.h"
#include "cli_process.h"
#include "support/environment.h"
#include "support/processes.h"

namespace {

using namespace cli_test;

const std::string people_csv = "홍길동,hong@example.com\n김철수,kim@example.com\n이영희,lee@example.com\n";

std::vector<std::string> run_args(const printer_sim::Simulator& printer, const ListFolder& folder) {
    return {"--printer", printer.address(),    "--id", secret_id, "--csv", folder.csv(), "--password-stdin",
            "--report",  folder.file("r.json")};
}

// Processes whose command line names `folder`: a browser on a profile there.
std::vector<long> processes_using(const std::filesystem::path& folder) {
    std::vector<long> found;
    for (long id : test_support::process_ids())
        if (test_support::command_line_of(id).find(folder.string()) != std::string::npos) found.push_back(id);
    return found;
}

// A run on a printer that answers each request `latency_ms` late, given `interrupts` Ctrl+C once
// its first entry has begun; the temporary folder its browser uses is the test's own.
class Interrupt : public testing::Test {
protected:
    ListFolder folder{people_csv};
    test_support::PrivateTempFolder temp;
    std::optional<printer_sim::Simulator> printer;

    CliResult interrupted(int latency_ms, int interrupts) {
        printer_sim::Model model = secured();
        model.latency_ms = latency_ms;
        printer.emplace(model);
        return run_cli_in_terminal({.args = run_args(*printer, folder), .input = secret_pw + "\n"},
                                   "등록 시작: 이름='홍길동'", interrupts);
    }
};

TEST_F(Interrupt, FirstCtrlCStopsAfterTheEntryLoggedOut) {
    const auto run = interrupted(100, 1);

    EXPECT_EQ(run.exit_code, 130) << run.err;
    EXPECT_NE(run.out.find("] ⏹ 중지 요청됨: 현재 항목을 마친 뒤 중지합니다\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("] ✅ 로그아웃 완료\n"), std::string::npos) << run.out;
    const printer_sim::State state = printer->state();
    EXPECT_EQ(stored_names(*printer), std::vector<std::string>{"홍길동"});
    EXPECT_EQ(state.logouts, 1);
    EXPECT_FALSE(state.logged_in);
    EXPECT_NE(run.err.find(printer->address() + ": 1/3명 등록\n"), std::string::npos) << run.err;

    const nlohmann::json report = read_json(folder.file("r.json"));
    EXPECT_EQ(report["printers"][0]["outcome"], "stopped");
    EXPECT_EQ(report["printers"][0]["entries"][0]["result"], "registered");
    EXPECT_EQ(report["printers"][0]["entries"][1]["result"], "not_attempted");
    EXPECT_TRUE(temp.empty());
}

TEST_F(Interrupt, SecondCtrlCEndsAtOnceWithTheBrowserKilledAndItsProfileRemoved) {
    const auto run = interrupted(300, 2);

    EXPECT_EQ(run.exit_code, 130) << run.err;
    // The browser's own helpers notice their parent's death a moment later.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!processes_using(temp.path()).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(processes_using(temp.path()).empty());
    // Chromium's own singleton folder (a socket, no session) may stay after a kill; the profile not.
    for (const auto& left : std::filesystem::directory_iterator(temp.path()))
        EXPECT_FALSE(left.path().filename().string().starts_with("scan-addressbook-profile-")) << left.path();
    // Ended before the entry was done: nothing stored, no logout, no report.
    EXPECT_TRUE(printer->state().entries.empty());
    EXPECT_EQ(printer->state().logouts, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("r.json"))) << run.out << run.err;
}

}  // namespace
