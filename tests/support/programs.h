#pragma once

// Programs the tests start: the helpers built next to them, small fakes put in a folder of the
// test's own, and how a program reads its own command line.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A helper program built next to the test executables, e.g. "fake_browser".
std::filesystem::path helper_program(const std::string& name);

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
// A command line split the way Windows programs read it (CommandLineToArgvW), as UTF-8.
std::vector<std::string> split_command_line(const std::string& line);
// This program's own arguments, without the program name.
std::vector<std::string> own_arguments();
#endif

// Line `n` of what fake_browser writes to its standard error when FAKE_BROWSER_STDERR_LINES asks.
std::string fake_browser_complaint(int n);
// Lines `first` to `last` of it, joined by "\n".
std::string fake_browser_complaint(int first, int last);

}  // namespace test_support
