/*
 * Starts child processes on Windows with only chosen handles inherited and, when asked, some
 * environment variables withheld. spawn gathers the distinct standard and extra handles into a
 * PROC_THREAD_ATTRIBUTE_HANDLE_LIST, builds the wide command line and environment block, calls
 * CreateProcessW and returns owners of the process and thread handles. The other functions prepare
 * handles for a request: they open the null device as an inheritable handle, make an existing
 * handle inheritable, or create a job that kills its processes when closed.
 */
#include "platform/win_spawn.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/command_line.h"
#include "platform/win_text.h"

namespace platform::win {

namespace {

class AttributeList {
public:
    explicit AttributeList(std::vector<HANDLE>& handles) {
        SIZE_T size = 0;
        // This first call only reports the size a list of one attribute needs and fails by design,
        // so its result is not checked.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) throw last_error("attribute list");
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            // The error is captured before cleanup, because DeleteProcThreadAttributeList may
            // change the thread's last error that last_error reads.
            const auto error = last_error("inherited handle list");
            DeleteProcThreadAttributeList(list_);
            throw error;
        }
    }
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
    ~AttributeList() { DeleteProcThreadAttributeList(list_); }

    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    // Holds the list's memory; list_ points into it, which is why the object can be neither copied
    // nor moved.
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// The list must not name a handle twice (stdout and stderr often share one).
std::vector<HANDLE> handles_of(const SpawnRequest& r) {
    std::vector<HANDLE> all{r.std_input, r.std_output, r.std_error};
    all.insert(all.end(), r.inherit.begin(), r.inherit.end());
    std::vector<HANDLE> unique;
    for (HANDLE h : all) {
        if (h && std::find(unique.begin(), unique.end(), h) == unique.end()) unique.push_back(h);
    }
    return unique;
}

bool names_variable(std::wstring_view entry, const std::wstring& name) {
    // Matches an entry such as "PATH=C:\bin" for the name PATH case-insensitively, as Windows
    // treats variable names; the length check keeps the '=' index in range.
    return entry.size() > name.size() && entry[name.size()] == L'=' &&
           CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                                static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment block without the withheld variables; empty when none are withheld
// (the child then inherits the block as it is).
std::wstring environment_without(const std::vector<std::string>& withheld) {
    if (withheld.empty()) return {};
    std::vector<std::wstring> names;
    for (const std::string& name : withheld) names.push_back(widen(name));
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) throw last_error("environment");
    std::wstring kept;
    // The block is a run of NUL-terminated strings closed by an empty one, so the walk stops where
    // an entry would begin with a NUL.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring_view variable(entry);
        if (std::any_of(names.begin(), names.end(),
                        [&](const std::wstring& n) { return names_variable(variable, n); }))
            continue;
        kept.append(variable);
        kept.push_back(L'\0');
    }
    FreeEnvironmentStringsW(block);
    kept.push_back(L'\0');
    if (kept.size() == 1) kept.push_back(L'\0');  // an empty block still ends in two NULs
    return kept;
}

}  // namespace

Spawned spawn(const SpawnRequest& request) {
    std::vector<HANDLE> handles = handles_of(request);
    AttributeList attributes(handles);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = request.std_input;
    startup.StartupInfo.hStdOutput = request.std_output;
    startup.StartupInfo.hStdError = request.std_error;
    startup.lpAttributeList = attributes.get();

    const std::wstring application = request.program.native();
    // The program path goes both as lpApplicationName, so no search takes place, and as the
    // command line's first word, which the child sees as its argv[0].
    std::wstring command_line = widen(windows_command_line(narrow_path(request.program), request.args));
    std::wstring environment = environment_without(request.withheld_environment);
    PROCESS_INFORMATION info{};
    // CREATE_NO_WINDOW: a console program started from the window must not flash a console up.
    const DWORD flags =
        EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | request.flags;
    // Handle inheritance must be enabled (TRUE) for the handle list to take effect; the list then
    // limits inheritance to the handles named in it.
    if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup.StartupInfo,
                        &info)) {
        throw last_error("cannot start " + narrow_path(request.program));
    }
    return Spawned{UniqueHandle(info.hProcess), UniqueHandle(info.hThread), info.dwProcessId};
}

UniqueHandle open_null_device() {
    // Inheritable from creation, so it can go straight into a request's standard streams.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nul) throw last_error("open NUL");
    return nul;
}

void set_inheritable(HANDLE handle) {
    if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) throw last_error("inherit");
}

UniqueHandle make_kill_on_close_job() {
    UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) throw last_error("job object");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends every process assigned to it, so children placed in
    // it do not outlive the holder of the handle.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        throw last_error("job limits");
    }
    return job;
}

}  // namespace platform::win
