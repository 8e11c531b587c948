#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "platform/child_process.h"
#include "platform/win_spawn.h"
#include "platform/win_text.h"

namespace platform {

namespace {

// How long the processes of an ended job may take to be gone: ending is asynchronous.
constexpr DWORD job_end_grace_ms = 5000;

// How many processes the job holds; nullopt when the system does not say.
std::optional<DWORD> active_processes(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                   nullptr))
        return std::nullopt;
    return accounting.ActiveProcesses;
}

// Ends every process of the job and waits until it has none.
void end_job(HANDLE job) {
    std::optional<DWORD> active = active_processes(job);
    if (active == 0u) return;
    TerminateJobObject(job, 1);
    const ULONGLONG until = GetTickCount64() + job_end_grace_ms;
    while (active && *active > 0 && GetTickCount64() < until) {
        Sleep(10);
        active = active_processes(job);
    }
}

std::string handle_number(HANDLE h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)),
      job_(std::exchange(other.job_, nullptr)),
      id_(std::exchange(other.id_, -1)),
      exit_status_(std::exchange(other.exit_status_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        process_ = std::exchange(other.process_, nullptr);
        job_ = std::exchange(other.job_, nullptr);
        id_ = std::exchange(other.id_, -1);
        exit_status_ = std::exchange(other.exit_status_, std::nullopt);
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() {
    if (valid() && !exit_status_) kill();
    if (process_) CloseHandle(std::exchange(process_, nullptr));
    // Also ends whatever the program started itself and left behind.
    if (job_) CloseHandle(std::exchange(job_, nullptr));
    id_ = -1;
}

bool ChildProcess::valid() const { return process_ != nullptr; }

long ChildProcess::id() const { return id_; }

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds timeout) {
    if (exit_status_ || !valid()) return exit_status_;
    const auto ms =
        timeout.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(timeout.count(), INFINITE - 1));
    const DWORD r = WaitForSingleObject(process_, ms);
    if (r == WAIT_TIMEOUT) return std::nullopt;
    DWORD code = 0;
    exit_status_ = (r == WAIT_OBJECT_0 && GetExitCodeProcess(process_, &code)) ? static_cast<int>(code) : -1;
    return exit_status_;
}

int ChildProcess::wait() {
    while (!exit_status_ && valid()) wait_for(std::chrono::milliseconds(INFINITE - 1));
    return exit_status_.value_or(-1);
}

void ChildProcess::kill() {
    if (!valid()) return;
    // Also after the program itself has ended: what it started may still run (a browser's GPU
    // and network helpers, still writing into its profile), and must be gone before anybody
    // removes what they hold.
    if (job_) end_job(job_);
    if (!exit_status_) {
        TerminateProcess(process_, 1);
        wait();
    }
}

DevToolsProcess start_with_devtools_pipes(const std::filesystem::path& program,
                                          const std::vector<std::string>& args,
                                          const std::vector<std::string>& withheld_environment) {
    Pipe to_child = make_pipe();
    Pipe from_child = make_pipe();
    win::set_inheritable(to_child.read.native());
    win::set_inheritable(from_child.write.native());
    Pipe error_output = make_pipe();
    win::set_inheritable(error_output.write.native());
    win::UniqueHandle nul = win::open_null_device();
    win::UniqueHandle job = win::make_kill_on_close_job();

    // Inherited handles keep their values in the child, so the numbers name them there too.
    std::vector<std::string> all_args = args;
    all_args.push_back("--remote-debugging-io-pipes=" + handle_number(to_child.read.native()) + "," +
                       handle_number(from_child.write.native()));
    win::SpawnRequest request{.program = program,
                              .args = all_args,
                              .std_input = nul.get(),
                              .std_output = nul.get(),
                              .std_error = error_output.write.native(),
                              .inherit = {to_child.read.native(), from_child.write.native()},
                              // A console's Ctrl+C is the program's to answer, never the browser's.
                              .flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP,
                              .withheld_environment = withheld_environment};
    win::Spawned spawned = win::spawn(request);
    // Suspended until it is in the job, so nothing it starts can escape it.
    if (!AssignProcessToJobObject(job.get(), spawned.process.get())) {
        const auto error = win::last_error("job for " + win::narrow_path(program));
        TerminateProcess(spawned.process.get(), 1);
        throw error;
    }
    ResumeThread(spawned.thread.get());

    ChildProcess child(spawned.process.release(), job.release(), static_cast<long>(spawned.id));
    // The child holds its own copies now.
    to_child.read.close();
    from_child.write.close();
    error_output.write.close();
    return DevToolsProcess{std::move(child), std::move(to_child.write), std::move(from_child.read),
                           OutputTail(std::move(error_output.read))};
}

}  // namespace platform
