#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/pipe.h"
#include "platform/run_captured.h"
#include "platform/win_spawn.h"

namespace platform {

namespace {

std::wstring environment_variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

bool is_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// A bare name is looked for in the absolute folders of PATH only: never in the current folder,
// where anybody who can write there could plant a program of that name.
std::optional<std::filesystem::path> find_program(const std::filesystem::path& program) {
    if (program.has_parent_path() || program.has_root_name()) return program;
    const std::wstring path = environment_variable(L"PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.size() >= 2 && dir.front() == L'"' && dir.back() == L'"') dir = dir.substr(1, dir.size() - 2);
        const std::filesystem::path folder(dir);
        if (dir.empty() || !folder.is_absolute()) continue;
        const std::filesystem::path exact = folder / program;
        std::filesystem::path with_exe = exact;
        with_exe += L".exe";
        for (const auto& candidate : {exact, with_exe}) {
            if (is_file(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::chrono::milliseconds> time_limit) {
    using detail::Clock;
    const std::optional<Clock::time_point> deadline =
        time_limit ? std::optional(Clock::now() + *time_limit) : std::nullopt;
    try {
        const auto resolved = find_program(program);
        if (!resolved) return std::nullopt;
        Pipe out = make_pipe();
        win::set_inheritable(out.write.native());
        win::UniqueHandle nul = win::open_null_device();
        // In a job from its first instruction on, so that what it starts ends with it.
        win::UniqueHandle job = win::make_kill_on_close_job();
        win::Spawned child = win::spawn(
            {*resolved, args, nul.get(), out.write.native(), out.write.native(), {}, CREATE_SUSPENDED});
        if (!AssignProcessToJobObject(job.get(), child.process.get())) {
            TerminateProcess(child.process.get(), 1);
            return std::nullopt;
        }
        ResumeThread(child.thread.get());
        // Only the child's copy may keep the pipe open, or the output never ends.
        out.write.close();

        std::future<std::string> output = detail::collect_output(std::move(out.read));
        const DWORD wait_ms =
            deadline ? static_cast<DWORD>(std::clamp<long long>(
                           std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count(), 0,
                           INFINITE - 1))
                     : INFINITE;
        const bool ended = WaitForSingleObject(child.process.get(), wait_ms) == WAIT_OBJECT_0;
        const bool in_time = ended && detail::output_complete_by(output, deadline);
        // Whatever it left running goes too, and with it the last writer of the pipe.
        TerminateJobObject(job.get(), 1);
        output.wait();
        DWORD code = 0;
        if (!in_time || !GetExitCodeProcess(child.process.get(), &code)) return std::nullopt;
        return CapturedRun{static_cast<int>(code), output.get()};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace platform
