#pragma once

// Other processes as the system sees them, for tests that check what is left running.

#include <string>
#include <vector>

namespace test_support {

// Whether the process with this id still runs. One that has ended but has not been reaped yet (a
// zombie) no longer runs.
bool process_is_running(long id);

#ifndef _WIN32
// Read from /proc.

// Every process on this machine.
std::vector<long> process_ids();
// The id of its parent; -1 once the process has gone.
long parent_of(long id);
// The processes this one started that still run.
std::vector<long> running_children();
// The processes `id` started, and theirs, that still run.
std::vector<long> descendants_of(long id);
// Its arguments as the system holds them, each followed by a NUL ("" once the process has gone).
// A program may rewrite them: Chromium's helpers hold all of theirs in one string.
std::string command_line_of(long id);
// Kills (SIGKILL) every process this one started and waits until each is dead for sure (a zombie
// at most), so that no later command of a browser among them is answered.
void kill_children_and_wait();
#endif

}  // namespace test_support
