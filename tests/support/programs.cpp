/*
 * Finds helper programs next to the running test, puts fakes into a folder (shell scripts on
 * POSIX, copies of fake_child on Windows), splits Windows command lines, and builds the lines
 * fake_browser writes to its standard error.
 */
#include "support/programs.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/win_text.h"
#endif

namespace test_support {

std::string fake_browser_complaint(int n) {
    char number[16];
    // %05d pads with zeros to five digits: 42 gives "00042".
    std::snprintf(number, sizeof number, "%05d", n);
    return std::string("fake_browser: 오류 ") + number;
}

std::string fake_browser_complaint(int first, int last) {
    std::string text;
    // A first above last gives an empty string; the lines are joined with no trailing newline.
    for (int i = first; i <= last; ++i) {
        if (i != first) text += '\n';
        text += fake_browser_complaint(i);
    }
    return text;
}

#ifdef _WIN32

std::filesystem::path helper_program(const std::string& name) {
    wchar_t self[MAX_PATH];
    // n is the length written, so the path ends where the call says.
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(std::wstring(self, n)).parent_path() /
           (platform::win::widen(name) + L".exe");
}

std::filesystem::path install_fake(const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path target = dir / (platform::win::widen(name) + L".exe");
    // overwrite_existing lets a second install over the same name replace the first copy.
    std::filesystem::copy_file(helper_program("fake_child"), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

std::vector<std::string> split_command_line(const std::string& line) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(platform::win::widen(line).c_str(), &count);
    std::vector<std::string> args;
    for (int i = 0; argv && i < count; ++i) args.push_back(platform::win::narrow(argv[i]));
    // On failure argv is null and the vector stays empty.
    LocalFree(argv);
    return args;
}

std::vector<std::string> own_arguments() {
    // The first element, the program name, is dropped.
    std::vector<std::string> args = split_command_line(platform::win::narrow(GetCommandLineW()));
    if (!args.empty()) args.erase(args.begin());
    return args;
}

#else

std::filesystem::path helper_program(const std::string& name) {
    // /proc/self/exe resolves to the running test executable.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

std::filesystem::path write_script(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& body) {
    const std::filesystem::path target = dir / name;
    {
        std::ofstream out(target, std::ios::binary);
        // The file is closed at the end of this block, before its permissions change.
        out << "#!/bin/sh\n" << body;
        if (!out) throw std::runtime_error("cannot write " + target.string());
    }
    using std::filesystem::perms;
    // Sets exactly owner read, write and execute, and group read and execute, with nothing for
    // others, replacing any bits already there.
    std::filesystem::permissions(target, perms::owner_all | perms::group_read | perms::group_exec);
    return target;
}

std::filesystem::path install_fake(const std::filesystem::path& dir, const std::string& name) {
    if (name == "echo-args")
        return write_script(dir, name, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    if (name == "mixed") return write_script(dir, name, "echo one\necho two >&2\necho three\n");
    if (name == "exit-7") return write_script(dir, name, "exit 7\n");
    // Any other name throws.
    throw std::invalid_argument("no fake called " + name);
}

#endif

}  // namespace test_support
