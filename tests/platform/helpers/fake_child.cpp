// Windows test helper: a small console program whose behaviour follows from its own file name,
// so a test can copy it into a folder under the name of the program it stands in for.

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/programs.h"

namespace {

std::wstring own_name() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, n)).stem().native();
}

void put(DWORD stream, const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::wstring own_path() {
    wchar_t path[MAX_PATH];
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

// Starts a copy of itself that sleeps, writes that copy's process id into `pid_file`, and never
// ends: a program that hangs, with a child of its own.
int hang(const std::string& pid_file) {
    std::wstring command_line = L"\"" + own_path() + L"\" --sleep";
    // The copy holds our output too, as a child of a real program may.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(own_path().c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        return 3;
    }
    std::ofstream(test_support::path_from_utf8(pid_file)) << child.dwProcessId;
    Sleep(INFINITE);
    return 0;
}

// Answers like Get-PrinterPort would, but only to exactly the command line discovery must use.
int powershell(const std::vector<std::string>& args) {
    const std::vector<std::string> expected{
        "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
        R"ps(Get-PrinterPort | Where-Object { $_.PrinterHostAddress -match '^(\d{1,3}\.){3}\d{1,3}$' } | Select-Object -ExpandProperty PrinterHostAddress)ps"};
    if (const char* pid_file = std::getenv("FAKE_POWERSHELL_HANGS")) return hang(pid_file);
    if (args != expected) {
        for (const auto& a : args) put(STD_OUTPUT_HANDLE, a + "\r\n");
        return 1;
    }
    put(STD_OUTPUT_HANDLE, " 10.0.0.2 \r\n10.0.0.10\r\nprinter.example\r\n10.0.0.2\r\n");
    put(STD_ERROR_HANDLE,
        "Get-PrinterPort : \xec\x95\xa1\xec\x84\xb8\xec\x8a\xa4 \xea\xb1\xb0\xeb\xb6\x80\r\n");
    put(STD_OUTPUT_HANDLE, "300.1.2.3\r\n");
    return 0;
}

}  // namespace

int main() {
    const std::wstring name = own_name();
    const std::vector<std::string> args = test_support::own_arguments();
    if (args == std::vector<std::string>{"--sleep"}) Sleep(INFINITE);
    if (name == L"echo-args") {
        for (const auto& a : args) put(STD_OUTPUT_HANDLE, a + '\0');
        return 0;
    }
    if (name == L"mixed") {
        put(STD_OUTPUT_HANDLE, "one\n");
        put(STD_ERROR_HANDLE, "two\n");
        put(STD_OUTPUT_HANDLE, "three\n");
        return 0;
    }
    if (name.starts_with(L"exit-")) return std::stoi(name.substr(5));
    if (name == L"powershell") return powershell(args);
    if (name == L"hang" && args.size() == 1) return hang(args[0]);
    put(STD_ERROR_HANDLE, "fake_child: unknown name\n");
    return 2;
}
