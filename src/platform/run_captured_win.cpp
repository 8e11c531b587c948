#include <windows.h>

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

std::string read_to_end(PipeEnd& from) {
    std::string output;
    char buffer[4096];
    try {
        while (const std::size_t n = from.read_some(buffer, sizeof buffer)) output.append(buffer, n);
    } catch (...) {
    }
    return output;
}

}  // namespace

std::optional<CapturedRun> run_captured(const std::filesystem::path& program,
                                        const std::vector<std::string>& args) {
    try {
        const auto resolved = find_program(program);
        if (!resolved) return std::nullopt;
        Pipe out = make_pipe();
        win::set_inheritable(out.write.native());
        win::UniqueHandle nul = win::open_null_device();
        win::Spawned child =
            win::spawn({*resolved, args, nul.get(), out.write.native(), out.write.native(), {}, 0});
        // Only the child's copy may keep the pipe open, or the read below never ends.
        out.write.close();

        CapturedRun result;
        result.output = read_to_end(out.read);
        DWORD code = 0;
        if (WaitForSingleObject(child.process.get(), INFINITE) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(child.process.get(), &code)) {
            return std::nullopt;
        }
        result.exit_status = static_cast<int>(code);
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace platform
