/*
 * Reads, sets and restores environment variables, through the wide-character Windows API or POSIX
 * getenv/setenv, and turns paths into UTF-8 text. ScopedEnv records the old value before setting
 * the new one and writes it back in its destructor, so an old nullopt removes the variable again.
 * ScopedTempFolder stacks three of them for TMPDIR, TMP and TEMP on every system.
 */
#include "support/environment.h"

#include "common/text.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win_text.h"
#else
#include <stdlib.h>
#endif

namespace test_support {

std::filesystem::path path_from_utf8(const std::string& text) { return common::utf8_to_path(text); }

// old_ is read through name_ after the move, which holds only because name_ is declared before
// old_.
ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(get_env(name_)) {
    set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, old_); }

ScopedTempFolder::ScopedTempFolder(const std::filesystem::path& dir)
    : tmpdir_("TMPDIR", utf8(dir)), tmp_("TMP", utf8(dir)), temp_("TEMP", utf8(dir)) {}

#ifdef _WIN32

std::optional<std::string> get_env(const std::string& name) {
    const std::wstring wide = platform::win::widen(name);
    // Asked with no buffer, the call returns the size needed including the terminating NUL; zero
    // is taken as the variable being absent.
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    // The second call returns the length without the NUL, so the resize drops it: for "abc" the
    // first call gives 4 and this one 3.
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    return platform::win::narrow(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    // wide_value is kept in a named local because its c_str is passed on; a null pointer removes
    // the variable.
    const std::wstring wide_value = value ? platform::win::widen(*value) : std::wstring();
    SetEnvironmentVariableW(platform::win::widen(name).c_str(), value ? wide_value.c_str() : nullptr);
}

std::string utf8(const std::filesystem::path& path) { return platform::win::narrow_path(path); }

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

#else

std::optional<std::string> get_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        // The 1 makes setenv replace a value already there.
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

std::string utf8(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace test_support
