/*
 * Implements the shared test helpers for Windows and POSIX: scoped environment variables, paths as
 * UTF-8 text, helper programs found beside the test executable, fake programs installed into a
 * folder, and a check of whether a process still runs. ScopedEnv reads the old value with get_env
 * before set_env changes it. Its destructor puts back exactly that value, and removes the variable
 * if it had none. ScopedTempFolder holds three ScopedEnv objects, one each for TMPDIR, TMP and
 * TEMP. On Windows a fake is a renamed copy of the fake_child helper; on POSIX it is a shell
 * script made by write_script.
 */
#include "test_env.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/win_text.h"
#else
#include <stdlib.h>
#endif

namespace test_support {

// old_ is read through name_, not name, because name has already been moved from; this works
// because name_ is declared before old_.
ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(get_env(name_)) {
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, old_); }

// All three variables are set on every system, since ScopedEnv takes any name.
ScopedTempFolder::ScopedTempFolder(const std::filesystem::path& dir)
    : tmpdir_("TMPDIR", utf8(dir)), tmp_("TMP", utf8(dir)), temp_("TEMP", utf8(dir)) {}

// The number is zero-padded to five digits: 42 gives "00042" after the fixed text.
std::string fake_browser_complaint(int n) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", n);
    return std::string("fake_browser: 오류 ") + number;
}

std::string fake_browser_complaint(int first, int last) {
    std::string text;
    // A newline goes only between lines, never after the last one; first greater than last gives
    // an empty string.
    for (int i = first; i <= last; ++i) text += (i == first ? "" : "\n") + fake_browser_complaint(i);
    return text;
}

#ifdef _WIN32

std::optional<std::string> get_env(const std::string& name) {
    const std::wstring wide = platform::win::widen(name);
    // With no buffer, the call returns the size needed, including the terminator; 0 is taken to
    // mean the variable is not set.
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    // The second call returns the count of characters copied without the terminator, so the resize
    // drops the trailing NUL that was allocated for it.
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    return platform::win::narrow(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_value = value ? platform::win::widen(*value) : std::wstring();
    // A null value pointer removes the variable; wide_value is named so that its c_str stays valid
    // for the whole call.
    SetEnvironmentVariableW(platform::win::widen(name).c_str(), value ? wide_value.c_str() : nullptr);
}

std::filesystem::path helper_program(const std::string& name) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(std::wstring(self, n)).parent_path() /
           (platform::win::widen(name) + L".exe");
}

std::filesystem::path install_fake(const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path target = dir / (platform::win::widen(name) + L".exe");
    // overwrite_existing lets a name be installed again into the same folder; the target's name
    // picks which behaviour the copy of fake_child shows.
    std::filesystem::copy_file(helper_program("fake_child"), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // The test rests only on whether ntdll exports wine_get_version.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::vector<std::string> split_command_line(const std::string& line) {
    int count = 0;
    // If splitting fails, argv is null and the loop adds nothing, so the result is an empty
    // vector.
    wchar_t** argv = CommandLineToArgvW(platform::win::widen(line).c_str(), &count);
    std::vector<std::string> args;
    for (int i = 0; argv && i < count; ++i) args.push_back(platform::win::narrow(argv[i]));
    LocalFree(argv);
    return args;
}

std::vector<std::string> own_arguments() {
    std::vector<std::string> args = split_command_line(platform::win::narrow(GetCommandLineW()));
    // The first entry is the program name, which own_arguments leaves out.
    if (!args.empty()) args.erase(args.begin());
    return args;
}

std::string utf8(const std::filesystem::path& path) { return platform::win::narrow_path(path); }

bool process_is_running(long id) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

#else

std::optional<std::string> get_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

std::filesystem::path write_script(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& body) {
    const std::filesystem::path target = dir / name;
    {
        std::ofstream out(target, std::ios::binary);
        out << "#!/bin/sh\n" << body;
        if (!out) throw std::runtime_error("cannot write " + target.string());
    }
    using std::filesystem::perms;
    // The owner may do everything, the group may read and run, and others get nothing: mode 0750.
    std::filesystem::permissions(target, perms::owner_all | perms::group_read | perms::group_exec);
    return target;
}

std::filesystem::path install_fake(const std::filesystem::path& dir, const std::string& name) {
    // There are only three fakes here; any other name throws at once, so a test that needs
    // something else writes its own script.
    if (name == "echo-args")
        return write_script(dir, name, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    if (name == "mixed") return write_script(dir, name, "echo one\necho two >&2\necho three\n");
    if (name == "exit-7") return write_script(dir, name, "exit 7\n");
    throw std::invalid_argument("no fake called " + name);
}

std::string utf8(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path helper_program(const std::string& name) {
    // /proc/self/exe is the running test binary, so helpers are looked for in its folder.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// A killed process whose new parent has not reaped it yet is a zombie: it no longer runs.
bool process_is_running(long id) {
    // The name in /proc/<pid>/stat is in parentheses and may itself contain ')' or spaces, so the
    // last ')' is found; the state letter sits two characters after it. In "12 (a) b) S 1", the
    // letter found is 'S'. Z and X count as not running, and a file that cannot be read means the
    // process is gone.
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t end_of_name = line.rfind(')');
    return end_of_name != std::string::npos && end_of_name + 2 < line.size() &&
           line[end_of_name + 2] != 'Z' && line[end_of_name + 2] != 'X';
}

#endif

}  // namespace test_support
