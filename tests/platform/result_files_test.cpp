// Result files: written whole or not at all, and an input never taken for another file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "platform/replace_file.h"
#include "platform/same_file.h"
#include "platform/temp_beside.h"
#include "platform/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#undef ReplaceFile  // the tests' own name, not the API's
#else
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReplaceFile, PutsTheNewBytesInPlaceAndLeavesNothingBeside) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path path = folder.path() / "결과.json";
    write(path, "old");
#ifndef _WIN32
    chmod(path.c_str(), 0640);
#endif
    ASSERT_EQ(platform::replace_file(path, "new\r\n"), std::nullopt);
    ASSERT_EQ(platform::replace_file(folder.path() / "새.csv", "made"), std::nullopt);

    EXPECT_EQ(contents(path), "new\r\n");
    EXPECT_EQ(contents(folder.path() / "새.csv"), "made");
    EXPECT_EQ(entries(folder.path()), (std::vector<fs::path>{"결과.json", "새.csv"}));
#ifndef _WIN32
    struct stat written {};
    stat(path.c_str(), &written);
    EXPECT_EQ(written.st_mode & 0777, 0640u);  // the file's own permissions, kept
#endif
}

// A rename that cannot happen: the old contents stay, and so does nothing of the new.
TEST(ReplaceFile, AFailureLeavesTheOldAsItWasAndSaysWhy) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path taken = folder.path() / "folder.csv";
    fs::create_directory(taken);
    write(taken / "inside.txt", "kept");

    const std::optional<std::string> problem = platform::replace_file(taken, "new");
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->empty());
    EXPECT_EQ(contents(taken / "inside.txt"), "kept");
    EXPECT_EQ(entries(folder.path()), std::vector<fs::path>{"folder.csv"});
    EXPECT_TRUE(platform::replace_file(folder.path() / "no-such-folder" / "x.csv", "new").has_value());
}

// What a save cut off leaves beside its result goes with the next save to that folder; what a
// running process is writing, and whatever is not ours, stays.
TEST(ReplaceFile, RemovesWhatAnEndedSaveLeftBeside) {
    const platform::TempDir folder("replace-file-test-");
    const auto leftover = [&](unsigned long pid, unsigned serial) {
        return platform::temp_beside(folder.path() / "결과.csv", pid, serial).filename();
    };
    const fs::path ended = leftover(999999999, 3);  // no process has such a number
    const fs::path running = leftover(platform::current_process_id(), 9);
    const fs::path folder_named_so = leftover(999999999, 4);
    for (const fs::path& name : {ended, running, fs::path("결과.csv.tmp"), fs::path(".결과.csv.1.tmp")})
        write(folder.path() / name, "half");
    fs::create_directory(folder.path() / folder_named_so);

    ASSERT_EQ(platform::replace_file(folder.path() / "보고.json", "{}"), std::nullopt);

    std::vector<fs::path> kept{folder_named_so, ".결과.csv.1.tmp", running, "결과.csv.tmp", "보고.json"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(folder.path()), kept);
}

#ifndef _WIN32
TEST(ReplaceFile, RefusesALinkAndGivesANewFileTheUsersDefault) {
    const platform::TempDir folder("replace-file-test-");
    write(folder.path() / "명단.csv", "Kim,kim@example.com\n");
    fs::create_symlink(folder.path() / "명단.csv", folder.path() / "결과.csv");
    EXPECT_EQ(platform::replace_file(folder.path() / "결과.csv", "new"), std::string(platform::link_refused));
    EXPECT_EQ(contents(folder.path() / "명단.csv"), "Kim,kim@example.com\n");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "결과.csv"));

    const mode_t before = umask(027);
    const std::optional<std::string> problem = platform::replace_file(folder.path() / "새.csv", "new");
    umask(before);
    ASSERT_EQ(problem, std::nullopt);
    struct stat made {};
    stat((folder.path() / "새.csv").c_str(), &made);
    EXPECT_EQ(made.st_mode & 0777, 0640u);
}

// The temporary file's permissions while the save runs, seen from outside it: the save runs in a
// child stopped at each system call, and the file is looked at when its final mode is about to be
// set and when it is about to be renamed into place.
TEST(ReplaceFile, TheTemporaryFileIsNeverMoreOpenThanTheResult) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path path = folder.path() / "결과.csv";
    write(path, "old");
    chmod(path.c_str(), 0640);
    const mode_t before = umask(022);
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        _exit(platform::replace_file(path, "new") ? 1 : 0);
    }
    umask(before);
    const auto temp_mode = [&]() -> int {
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            struct stat st {};
            if (entry.path().filename().string().ends_with(".tmp") && stat(entry.path().c_str(), &st) == 0)
                return st.st_mode & 0777;
        }
        return -1;
    };
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int at_chmod = -1;
    int at_rename = -1;
    for (;;) {
        ASSERT_EQ(ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) break;
        __ptrace_syscall_info call{};
        if (WSTOPSIG(status) != (SIGTRAP | 0x80) ||
            ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0 ||
            call.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        const auto nr = static_cast<long>(call.entry.nr);
        if (nr == SYS_fchmod) at_chmod = temp_mode();
#ifdef SYS_rename
        if (nr == SYS_rename) at_rename = temp_mode();
#endif
        if (nr == SYS_renameat || nr == SYS_renameat2) at_rename = temp_mode();
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(at_chmod, 0600);   // made for this user alone
    EXPECT_EQ(at_rename, 0640);  // the old file's, before it takes the old file's place
    EXPECT_EQ(contents(path), "new");
}
#endif

#ifdef _WIN32
// A second drive letter for `folder`, as subst makes one; under Wine, whose drives are its own
// Unix links and which keeps subst's to itself, its drive Z: (the Unix root). Empty when neither.
struct MappedDrive {
    std::wstring reached;  // the folder through it: "Q:" or "Z:\\…\\drive_c\\…"
    std::wstring substituted;

    // `inside`: a file in the folder that must be reached through it.
    MappedDrive(const fs::path& folder, const fs::path& inside) {
        wchar_t letter = 0;
        for (wchar_t c = L'Y'; c > L'J' && !letter; --c)
            if (!(GetLogicalDrives() & (1u << (c - L'A')))) letter = c;
        const std::wstring candidate{letter, L':'};
        if (letter && DefineDosDeviceW(0, candidate.c_str(), folder.c_str())) {
            substituted = candidate;
            if (fs::exists(fs::path(candidate + L"\\") / inside)) {
                reached = candidate;
                return;
            }
        }
        const char* prefix = std::getenv("WINEPREFIX");
        const std::wstring path = folder.native();
        if (!GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") || !prefix || path.size() < 3 ||
            towupper(path[0]) != L'C' || path[1] != L':')
            return;
        std::wstring unix_prefix;
        for (const char* c = prefix; *c; ++c) unix_prefix += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        reached = L"Z:" + unix_prefix + L"\\drive_c" + path.substr(2);
        if (!fs::exists(fs::path(reached) / inside)) reached.clear();
    }
    ~MappedDrive() {
        if (!substituted.empty()) DefineDosDeviceW(DDD_REMOVE_DEFINITION, substituted.c_str(), nullptr);
    }
};

// The access list a file was given stays with it when the file is saved again, whatever the
// folder would give a new file.
TEST(ReplaceFile, KeepsTheAccessListOfTheFileItReplaces) {
    const platform::TempDir folder("replace-file-test-");
    const fs::path path = folder.path() / "결과.csv";
    write(path, "old");
    // Everyone may read it, and nothing more: protected from what the folder passes on.
    wchar_t everyone[] = L"Everyone";
    EXPLICIT_ACCESSW read{};
    BuildExplicitAccessWithNameW(&read, everyone, GENERIC_READ, SET_ACCESS, NO_INHERITANCE);
    PACL given = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &read, nullptr, &given), static_cast<DWORD>(ERROR_SUCCESS));
    std::wstring name = path.native();
    ASSERT_EQ(SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, given, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(given);
    const auto access_list = [&] {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        std::vector<std::pair<DWORD, BYTE>> aces;  // mask and type of each entry
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
            return std::make_pair(false, aces);
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            if (GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
                aces.emplace_back(ace->Mask, ace->Header.AceType);
        }
        LocalFree(descriptor);
        return std::make_pair((control & SE_DACL_PROTECTED) != 0, aces);
    };
    const auto before = access_list();

    ASSERT_EQ(platform::replace_file(path, "new"), std::nullopt);

    EXPECT_EQ(access_list(), before);
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    // Wine takes the access list and keeps none: it shows one made from the Unix permissions.
    if (!before.first || before.second.size() != 1u)
        GTEST_SKIP() << "this system keeps no access list of a file's own";
}

// A drive letter mapped to a folder (as subst maps one) and the "\\?\" spelling lead to the file
// itself, which decides; a file not there yet is decided by its folder and its name.
TEST(SameFile, IsDecidedByTheFileItself) {
    const platform::TempDir folder("same-file-test-");
    const fs::path list = folder.path() / "명단.csv";
    write(list, "Kim,kim@example.com\n");
    write(folder.path() / "result.json", "{}");
    const MappedDrive mapped(folder.path(), list.filename());
    if (mapped.reached.empty()) GTEST_SKIP() << "no second drive letter could reach the folder";
    const std::wstring& drive = mapped.reached;
    const fs::path on_drive = fs::path(drive + L"\\") / list.filename();
    const fs::path long_form = fs::path(L"\\\\?\\" + fs::absolute(list).native());
    ASSERT_TRUE(fs::exists(on_drive)) << on_drive;
    const auto there = [&](const char* name) { return fs::path(drive + L"\\") / name; };

    const std::pair<fs::path, fs::path> same[] = {
        {list, on_drive},
        {on_drive, long_form},
        {list, long_form},
        {there("X.CSV"), folder.path() / "x.csv"},  // neither there yet: the folder decides
        {there("sub\\..\\x.csv"), long_form.parent_path() / "x.csv"},
        {folder.path() / "x.csv", long_form.parent_path() / "x.csv"},
    };
    for (const auto& [a, b] : same) EXPECT_TRUE(platform::same_file(a, b)) << a << " " << b;
    const std::pair<fs::path, fs::path> other[] = {
        {on_drive, folder.path() / "result.json"},
        {there("x.csv"), folder.path() / "y.csv"},
        {there("result.json"), folder.path() / "result.jsonx"},  // one there, one not
    };
    for (const auto& [a, b] : other) EXPECT_FALSE(platform::same_file(a, b)) << a << " " << b;
}
#endif

TEST(SameFile, HoweverItIsReached) {
    const platform::TempDir folder("same-file-test-");
    const fs::path list = folder.path() / "명단.csv";
    write(list, "Kim,kim@example.com\n");
    fs::create_directory(folder.path() / "sub");
    const fs::path spelt_again = folder.path() / "sub" / ".." / "." / "명단.csv";
    EXPECT_TRUE(platform::same_file(list, list));
    EXPECT_TRUE(platform::same_file(list, spelt_again));
    EXPECT_FALSE(platform::same_file(list, folder.path() / "결과.json"));
    // Neither there yet: by their spelling.
    EXPECT_TRUE(platform::same_file(folder.path() / "a.json", folder.path() / "sub" / ".." / "a.json"));
    EXPECT_FALSE(platform::same_file(folder.path() / "a.json", folder.path() / "b.json"));
#ifdef _WIN32
    EXPECT_TRUE(platform::same_file(list, folder.path() / "SUB" / ".." / "명단.CSV"));
    EXPECT_TRUE(platform::same_file(folder.path() / "A.json", folder.path() / "a.JSON"));
#else
    fs::create_symlink(list, folder.path() / "link.csv");
    fs::create_hard_link(list, folder.path() / "hard.csv");
    EXPECT_TRUE(platform::same_file(list, folder.path() / "link.csv"));
    EXPECT_TRUE(platform::same_file(folder.path() / "hard.csv", list));
    fs::create_directory_symlink(folder.path() / "sub", folder.path() / "sub-link");
    EXPECT_TRUE(platform::same_file(folder.path() / "sub" / "r.json", folder.path() / "sub-link" / "r.json"));
#endif
}

}  // namespace
