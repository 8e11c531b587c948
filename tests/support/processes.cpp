/*
 * Tells whether a process runs and, on POSIX, walks /proc for process ids, parents, running
 * children, descendants and command lines. Each answer rests on /proc/<id>/stat read afresh, so it
 * is a snapshot. A process that is gone reads as empty text and counts as not running.
 */
#include "support/processes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "support/eventually.h"
#endif

namespace test_support {

#ifdef _WIN32

bool process_is_running(long id) {
    // SYNCHRONIZE is enough to wait on the process; a zero-timeout wait that times out means it
    // still runs, and a failed open counts as not running.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

#else

namespace {

std::string proc_file(long id, const char* name) {
    std::ifstream in("/proc/" + std::to_string(id) + "/" + name, std::ios::binary);
    // A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Stat {
    char state;
    long parent;
};

// "pid (name) state ppid …": the name may hold spaces and parentheses, so the fields are read
// after the last ')'.
std::optional<Stat> stat_of(long id) {
    const std::string stat = proc_file(id, "stat");
    const std::size_t close = stat.rfind(')');
    // A stat with no ')', as the empty text of a gone process, gives nullopt.
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    Stat parsed{};
    if (!(fields >> parsed.state >> parsed.parent)) return std::nullopt;
    return parsed;
}

// Z is a zombie and X a dead process; neither counts as running.
bool runs(const std::optional<Stat>& stat) { return stat && stat->state != 'Z' && stat->state != 'X'; }

}  // namespace

bool process_is_running(long id) { return runs(stat_of(id)); }

std::vector<long> process_ids() {
    std::vector<long> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only names made of digits are processes; entries such as "self" are skipped.
        if (name.find_first_not_of("0123456789") == std::string::npos) ids.push_back(std::stol(name));
    }
    return ids;
}

long parent_of(long id) {
    const auto stat = stat_of(id);
    return stat ? stat->parent : -1;
}

std::vector<long> running_children() {
    std::vector<long> children;
    const long me = getpid();
    for (long id : process_ids()) {
        const auto stat = stat_of(id);
        if (runs(stat) && stat->parent == me) children.push_back(id);
    }
    return children;
}

std::vector<long> descendants_of(long id) {
    // Breadth-first: found grows while it is walked, so an index is used rather than iterators
    // that push_back would invalidate. Each entry rescans /proc, and `id` itself is dropped at the
    // end.
    std::vector<long> found{id};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (long other : process_ids())
            if (parent_of(other) == found[i]) found.push_back(other);
    found.erase(found.begin());
    return found;
}

std::string command_line_of(long id) { return proc_file(id, "cmdline"); }

void kill_children_and_wait() {
    // Each child is killed, then waited for until it is no longer listed as a running child, or
    // until eventually's default 5 s pass.
    for (long id : running_children()) {
        ::kill(static_cast<pid_t>(id), SIGKILL);
        eventually([&] { return std::ranges::count(running_children(), id) == 0; });
    }
}

#endif

}  // namespace test_support
