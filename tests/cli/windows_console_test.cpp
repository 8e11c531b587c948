// Windows: the console program as a batch file or an agent starts it, through cmd with its output
// redirected to files. cmd waits for it and sees its exit code, and the files hold its Korean as
// UTF-8, whatever the console's code page: the batch file sets 949, a Korean PC's, first.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "platform/run_captured.h"
#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/fake_powershell.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;

fs::path system_program(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return fs::path(std::wstring(folder, length)) / name;
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct CmdRun {
    int cmd_exit = -1;      // what cmd /c returned
    std::string seen;       // %errorlevel% as the batch file saw it
    std::string out, err;   // the redirected files
    std::string code_page;  // what chcp said before the program
};

// `cli_args` (plain words, no quotes needed) through a batch file that cmd /c runs.
CmdRun through_cmd(const platform::TempDir& dir, const std::string& cli_args) {
    const fs::path cli = test_support::helper_program("scan-addressbook-cli");
    const fs::path batch = dir.path() / "run.cmd";
    // The redirection before the echo: "echo 2> file" would redirect standard error.
    std::ofstream(batch, std::ios::binary)
        << "@echo off\r\nchcp 949 >nul\r\nchcp > \"" << test_support::utf8(dir.path() / "code_page.txt")
        << "\"\r\n\"" << test_support::utf8(cli) << "\" " << cli_args << " > \""
        << test_support::utf8(dir.path() / "out.txt") << "\" 2> \""
        << test_support::utf8(dir.path() / "err.txt") << "\"\r\nset seen=%errorlevel%\r\n> \""
        << test_support::utf8(dir.path() / "seen.txt") << "\" echo %seen%\r\nexit /b %seen%\r\n";
    const auto run = platform::run_captured(system_program(L"cmd.exe"), {"/c", test_support::utf8(batch)},
                                            std::chrono::seconds(60));
    CmdRun result;
    if (!run) return result;
    result.cmd_exit = run->exit_status;
    result.seen = read_file(dir.path() / "seen.txt");
    result.out = read_file(dir.path() / "out.txt");
    result.err = read_file(dir.path() / "err.txt");
    result.code_page = read_file(dir.path() / "code_page.txt");
    return result;
}

TEST(WindowsConsole, CmdWaitsAndSeesTheExitCodeOfARefusal) {
    platform::TempDir dir("cli-cmd-");
    const CmdRun run = through_cmd(dir, "--printer 010.0.0.1");
    EXPECT_EQ(run.cmd_exit, 2);
    EXPECT_EQ(run.seen, "2\r\n");
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("IP 주소 형식이 아닙니다: 010.0.0.1"), std::string::npos) << run.err;
}

TEST(WindowsConsole, HangulReachesARedirectedOutputAsUtf8) {
    platform::TempDir dir("cli-cmd-");
    const CmdRun run = through_cmd(dir, "--help");
    EXPECT_EQ(run.cmd_exit, 0);
    EXPECT_EQ(run.seen, "0\r\n");
    for (const char* part : {"사용법:", "비밀번호는 명령줄로 받지 않습니다", "예:"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    EXPECT_NE(run.code_page.find("949"), std::string::npos)
        << "the console was not at 949: " << run.code_page;
}

TEST(WindowsConsole, ListPrintersPrintsTheInstalledPortsAddresses) {
    if (!test_support::running_under_wine())
        GTEST_SKIP() << "replaces the system PowerShell: only under Wine";
    platform::TempDir dir("cli-cmd-");
    const test_support::FakeSystemPowerShell fake;
    const CmdRun run = through_cmd(dir, "--list-printers");
    EXPECT_EQ(run.cmd_exit, 0);
    // A port address --printer would refuse is not offered: it is named on standard error.
    EXPECT_EQ(run.out, "10.0.0.10\r\n10.0.0.2\r\n");
    EXPECT_NE(run.err.find("주의: 프린터 포트 주소를 건너뜀: 300.1.2.3 (255보다 큰 숫자)"), std::string::npos)
        << run.err;
}

}  // namespace
