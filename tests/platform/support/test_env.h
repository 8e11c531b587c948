#pragma once

// What the platform and discovery tests share: environment variables set for the test process
// only, and small fake programs put in a folder of the test's own.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

namespace test_support {

// Sets (or with nullopt removes) an environment variable until destroyed.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Points this process's temporary folder (TMPDIR; TMP and TEMP on Windows) at `dir` until
// destroyed. Programs it starts meanwhile inherit it.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::filesystem::path& dir);

private:
    ScopedEnv tmpdir_, tmp_, temp_;
};

// A fresh folder that this process's temporary folder points at while it lives, so that what
// a test makes or leaves there shows there and nowhere else.
class PrivateTempFolder {
public:
    const std::filesystem::path& path() const { return folder_.path(); }
    bool empty() const { return std::filesystem::is_empty(folder_.path()); }

private:
    platform::TempDir folder_{"private-temp-"};  // made in the real one, before the switch
    ScopedTempFolder switched_{folder_.path()};
};

std::optional<std::string> get_env(const std::string& name);
// A path as UTF-8 text, on every system.
std::string utf8(const std::filesystem::path& path);
void set_env(const std::string& name, const std::optional<std::string>& value);

// Puts a fake program called `name` into `dir` and returns its path. The fakes:
//   echo-args  prints each argument followed by a NUL
//   mixed      prints "one\n" to stdout, "two\n" to stderr, then "three\n" to stdout
//   exit-7     prints nothing and exits with status 7
// Shell scripts on POSIX; on Windows a copy of the test helper fake_child.exe, which picks its
// behaviour from its own name.
std::filesystem::path install_fake(const std::filesystem::path& dir, const std::string& name);

#ifndef _WIN32
// An executable shell script `dir/name` with `body` after the #! line.
std::filesystem::path write_script(const std::filesystem::path& dir, const std::string& name,
                                   const std::string& body);
#else
// True when running under Wine rather than on Windows itself.
bool running_under_wine();
// A command line split the way Windows programs read it (CommandLineToArgvW), as UTF-8.
std::vector<std::string> split_command_line(const std::string& line);
// This program's own arguments, without the program name.
std::vector<std::string> own_arguments();
#endif

// Line `n` of what fake_browser writes to its standard error when FAKE_BROWSER_STDERR_LINES asks.
std::string fake_browser_complaint(int n);
// Lines `first` to `last` of it, joined by "\n".
std::string fake_browser_complaint(int first, int last);

// A helper program built next to the test executables, e.g. "fake_browser".
std::filesystem::path helper_program(const std::string& name);

// Whether the process with this id still runs (it has not ended, or ended but not been reaped).
bool process_is_running(long id);

}  // namespace test_support
