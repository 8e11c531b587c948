// Test helper standing in for a browser started with --remote-debugging-pipe: it reads
// NUL-terminated DevTools messages and answers each one with its id, echoing its params.
// "Test.argv" answers with the program's arguments, "Test.fds" with the file descriptors it
// had open when it started (POSIX; none listed on Windows); "Test.emit" first sends the event its params
// describe ({"method", "params", "sessionId"}); "Test.markDir" makes a temporary folder marked
// live (as a browser's profile is) with the name prefix its params give, and answers with its
// "path": the folder stays marked while the program runs, and goes unless the program is killed;
// "Test.startHelper" (Windows) starts a copy of itself that holds a file in the profile open without
// sharing until it is killed, as a browser's helper process may outlive the browser, and answers
// with its "pid";
// "Test.oddError" answers with an error whose fields have types no browser sends; "Test.flood"
// first sends an event of params' "megabytes" megabytes, then answers;
// "Test.exit" exits without answering, as a crash would; "Browser.close" answers and exits. The end
// of its input ends it too, unless it was started with --linger.
// Before it answers anything, FAKE_BROWSER_STDERR_LINES=n in its environment makes it write n
// numbered lines to its standard error ("fake_browser: 오류 00001", …), FAKE_BROWSER_STDERR_TEXT
// a line of its own there (what a browser says when a policy blocks it), and
// FAKE_BROWSER_EXIT=status makes it exit then with that status, as a browser that cannot start.
// FAKE_BROWSER_SILENT=1 makes it read every message and answer none, as a browser that started
// but will not be driven; FAKE_BROWSER_REFUSE=method answers that method with the error a browser
// gives when a policy forbids it ({"code": -32000, "message": "Not allowed"}).
// POSIX: it reads fd 3 and writes fd 4. Windows: the handles --remote-debugging-io-pipes names.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/programs.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
using Handle = HANDLE;

std::vector<std::string> arguments(int, char**) { return test_support::own_arguments(); }

std::vector<int> open_fds() { return {}; }

bool io_pipes(const std::vector<std::string>& args, Handle& in, Handle& out) {
    const std::string prefix = "--remote-debugging-io-pipes=";
    for (const auto& a : args) {
        if (!a.starts_with(prefix)) continue;
        const std::string value = a.substr(prefix.size());
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos) return false;
        in = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(value.substr(0, comma))));
        out = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(value.substr(comma + 1))));
        return true;
    }
    return false;
}

long read_some(Handle h, char* buffer, long size) {
    DWORD n = 0;
    return ReadFile(h, buffer, static_cast<DWORD>(size), &n, nullptr) ? static_cast<long>(n) : 0;
}

bool write_all(Handle h, const std::string& data) {
    DWORD n = 0;
    return WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) && n == data.size();
}

std::wstring own_path() {
    wchar_t path[MAX_PATH];
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

std::string profile_of(const std::vector<std::string>& args) {
    const std::string prefix = "--user-data-dir=";
    for (const auto& a : args)
        if (a.starts_with(prefix)) return a.substr(prefix.size());
    return {};
}

// The helper's part: `file` open, shared with nobody, until the end.
[[noreturn]] void hold(const std::string& file) {
    const HANDLE h = CreateFileW(test_support::path_from_utf8(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) std::exit(4);
    for (;;) Sleep(INFINITE);
}

long start_helper(const std::vector<std::string>& args) {
    const std::filesystem::path file = test_support::path_from_utf8(profile_of(args)) / L"helper-file";
    std::wstring command_line = L"\"" + own_path() + L"\" --hold \"" + file.native() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION helper{};
    if (!CreateProcessW(own_path().c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &helper))
        return -1;
    CloseHandle(helper.hThread);
    CloseHandle(helper.hProcess);
    // Answer only once it holds the file.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) Sleep(10);
    return static_cast<long>(helper.dwProcessId);
}
#else
using Handle = int;

std::vector<std::string> arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

bool io_pipes(const std::vector<std::string>&, Handle& in, Handle& out) {
    in = 3;
    out = 4;
    return true;
}

long read_some(Handle h, char* buffer, long size) { return static_cast<long>(::read(h, buffer, size)); }

std::vector<int> open_fds() {
    std::vector<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return fds;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != dirfd(dir)) fds.push_back(fd);
    }
    closedir(dir);
    std::sort(fds.begin(), fds.end());
    return fds;
}

bool write_all(Handle h, const std::string& data) {
    return ::write(h, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}
#endif

std::string mark_dir(const std::string& prefix) {
    static std::vector<platform::TempDir> marked;
    marked.emplace_back(prefix, platform::TempDir::Mark::live);
    return test_support::utf8(marked.back().path());
}

// What FAKE_BROWSER_STDERR_LINES, FAKE_BROWSER_STDERR_TEXT and FAKE_BROWSER_EXIT ask for; false
// when it is to exit.
bool complain_as_asked() {
    if (const char* lines = std::getenv("FAKE_BROWSER_STDERR_LINES")) {
        const int n = std::atoi(lines);
        for (int i = 1; i <= n; ++i)
            std::fprintf(stderr, "%s\n", test_support::fake_browser_complaint(i).c_str());
    }
    // As Chromium writes it: a blank line first.
    if (const char* text = std::getenv("FAKE_BROWSER_STDERR_TEXT")) std::fprintf(stderr, "\n%s\n", text);
    std::fflush(stderr);
    return std::getenv("FAKE_BROWSER_EXIT") == nullptr;
}

bool refused(const std::string& method) {
    const char* refuse = std::getenv("FAKE_BROWSER_REFUSE");
    return refuse != nullptr && method == refuse;
}

// Returns false once the conversation is over.
bool answer(Handle out, const std::string& message, const std::vector<std::string>& args,
            const std::vector<int>& fds_at_start) {
    const auto request = nlohmann::json::parse(message, nullptr, false);
    if (request.is_discarded() || !request.contains("id")) return true;
    const std::string method = request.value("method", "");
    if (method == "Test.exit") return false;
    if (std::getenv("FAKE_BROWSER_SILENT") != nullptr) return true;
    if (refused(method)) {
        const nlohmann::json error{{"id", request["id"]},
                                   {"error", {{"code", -32000}, {"message", "Not allowed"}}}};
        return write_all(out, error.dump() + '\0');
    }
    const nlohmann::json params = request.value("params", nlohmann::json::object());
    if (method == "Test.emit" && !write_all(out, params.dump() + '\0')) return false;
    if (method == "Test.oddError") {
        const nlohmann::json odd{{"id", request["id"]},
                                 {"error", {{"code", "bad"}, {"message", {{"x", 1}}}, {"data", 7}}}};
        return write_all(out, odd.dump() + '\0');
    }
    if (method == "Test.flood") {
        const std::string line(static_cast<std::size_t>(params.value("megabytes", 1)) << 20, 'x');
        const nlohmann::json flood{{"method", "Runtime.consoleAPICalled"}, {"params", {{"line", line}}}};
        if (!write_all(out, flood.dump() + '\0')) return false;
    }
    nlohmann::json result = nlohmann::json::object();
    if (method == "Test.argv") result["argv"] = args;
    if (method == "Test.fds") result["fds"] = fds_at_start;
    if (method == "Test.markDir") result["path"] = mark_dir(params.value("prefix", ""));
#ifdef _WIN32
    if (method == "Test.startHelper") result["pid"] = start_helper(args);
#endif
    if (request.contains("params")) result["echo"] = params;
    const nlohmann::json reply{{"id", request["id"]}, {"result", result}};
    return write_all(out, reply.dump() + '\0') && method != "Browser.close";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> fds_at_start = open_fds();  // before this program opens any of its own
    const std::vector<std::string> args = arguments(argc, argv);
#ifdef _WIN32
    if (args.size() == 2 && args[0] == "--hold") hold(args[1]);
#endif
    if (!complain_as_asked()) return std::atoi(std::getenv("FAKE_BROWSER_EXIT"));
    Handle in{}, out{};
    if (!io_pipes(args, in, out)) return 3;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const long n = read_some(in, buffer, sizeof buffer);
        if (n <= 0) {
            // "--linger" plays a browser that hangs on after its input is gone.
            if (std::find(args.begin(), args.end(), "--linger") != args.end()) {
                std::this_thread::sleep_for(std::chrono::seconds(60));
            }
            return 0;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\0')) != std::string::npos;) {
            const std::string message = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!answer(out, message, args, fds_at_start)) return 0;
        }
    }
}
