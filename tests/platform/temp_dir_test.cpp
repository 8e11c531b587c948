/*
 * Tests platform::TempDir, checking each of these: a new folder in the system's temporary folder,
 * whose name starts with the given prefix, open to the current user alone, and removed with
 * everything in it when the object goes. A move leaves one owner, and a removal that fails is
 * reported while the path is kept. expect_private checks privacy: mode and owner on POSIX, the
 * entries of the access list on Windows. test_support::Unremovable blocks removal while it lives
 * where the system allows that; tests skip where it cannot.
 */
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <system_error>
#include <vector>

#include "support/unremovable.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include <thread>

#include "platform/win_text.h"
#else
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The first call only learns the size; the second fills the buffer with a TOKEN_USER. Its SID
// points into this buffer, so the vector must outlive every use of that SID.
std::vector<char> current_user() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return buffer;
}

// Nobody but the current user (and the system account, which Wine always adds) may enter, and the
// user has full control.
void expect_private(const fs::path& dir) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(dir.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    wchar_t* sddl = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &sddl, nullptr);
    // The whole access list, as SDDL text, goes with any failure below.
    SCOPED_TRACE(sddl ? platform::win::narrow(sddl) : std::string("no SDDL"));
    LocalFree(sddl);
    ASSERT_NE(dacl, nullptr) << "a null DACL lets everybody in";

    const auto user = current_user();
    PSID user_sid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    bool user_has_full_control = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        // Only access-allowed entries can let anyone in, so entries of every other type are
        // skipped.
        if (static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &allowed->SidStart;
        const bool is_user = EqualSid(sid, user_sid);
        EXPECT_TRUE(is_user || IsWellKnownSid(sid, WinLocalSystemSid)) << "entry " << i << " lets others in";
        // Full control means every bit of FILE_ALL_ACCESS is set in the mask, not just some.
        if (is_user && (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS) user_has_full_control = true;
    }
    EXPECT_TRUE(user_has_full_control);
    LocalFree(descriptor);
}
#else
void expect_private(const fs::path& dir) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // Only the owner may read, write or enter, and the owner must be this process's effective
    // user.
    EXPECT_EQ(st.st_mode & 0777, 0700);
    EXPECT_EQ(st.st_uid, geteuid());
}
#endif

void put_file(const fs::path& p) { std::ofstream(p) << "profile data"; }

TEST(TempDir, IsAFreshPrivateFolderRemovedWithItsContents) {
    fs::path path;
    {
        platform::TempDir dir("scan-addressbook-test-");
        path = dir.path();
        ASSERT_TRUE(fs::is_directory(path));
        EXPECT_TRUE(path.filename().string().starts_with("scan-addressbook-test-"));
        // Both sides go through weakly_canonical, so a temporary folder reached through a link
        // still compares equal.
        EXPECT_EQ(fs::weakly_canonical(path.parent_path()), fs::weakly_canonical(fs::temp_directory_path()));
        expect_private(path);
        fs::create_directories(path / "Default" / "Cache");
        put_file(path / "Default" / "Cache" / "data_0");
        put_file(path / "Local State");

        // A second folder with the same prefix must get a different name.
        platform::TempDir other("scan-addressbook-test-");
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, AMovedFolderHasOneOwner) {
    platform::TempDir first("scan-addressbook-test-");
    const fs::path path = first.path();
    platform::TempDir second = std::move(first);
    // The moved-from object has an empty path, and its remove reports success without touching the
    // folder now owned by second.
    EXPECT_TRUE(first.path().empty());
    EXPECT_TRUE(first.remove());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(second.path(), path);
    EXPECT_TRUE(second.remove());
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, ARemovalThatFailsSaysSoAndKeepsThePath) {
    platform::TempDir dir("scan-addressbook-test-", platform::TempDir::Mark::live);
    const fs::path path = dir.path();
    {
        test_support::Unremovable stuck(path);
        if (!stuck.works()) GTEST_SKIP() << "nothing here can stop a removal";
        // The failed removal returns false and keeps the path, so the remove at the end can retry
        // once Unremovable is gone.
        EXPECT_FALSE(dir.remove());
        EXPECT_EQ(dir.path(), path);
        EXPECT_TRUE(fs::is_directory(path / "stuck"));
    }
    EXPECT_TRUE(dir.remove());
    EXPECT_FALSE(fs::exists(path));
}

// Assigning over a folder removes it first; one that will not go is neither forgotten nor kept quiet.
TEST(TempDir, AssigningOverAFolderThatCannotBeRemovedThrowsAndKeepsBoth) {
    platform::TempDir target("scan-addressbook-test-");
    platform::TempDir source("scan-addressbook-test-");
    const fs::path old_path = target.path();
    const fs::path new_path = source.path();
    {
        test_support::Unremovable stuck(old_path);
        if (!stuck.works()) GTEST_SKIP() << "nothing here can stop a removal";
        // Move assignment first removes target's own folder; when that fails it throws
        // system_error, and neither object changes.
        EXPECT_THROW(target = std::move(source), std::system_error);
        EXPECT_EQ(target.path(), old_path);
        EXPECT_EQ(source.path(), new_path);
        EXPECT_TRUE(fs::is_directory(new_path));
    }
    target = std::move(source);
    EXPECT_FALSE(fs::exists(old_path));
    EXPECT_EQ(target.path(), new_path);
    EXPECT_TRUE(source.path().empty());
}

#ifdef _WIN32
// A browser that has just exited may hold a file for a moment: removal waits for it.
TEST(TempDir, RemovalOutlastsAFileHeldOpenBriefly) {
    platform::TempDir dir("scan-addressbook-test-");
    const fs::path path = dir.path();
    const fs::path held = path / "Cookies";
    // Share mode 0 keeps the file from being deleted until the other thread closes it after 300
    // ms, so remove must keep trying past that.
    HANDLE file =
        CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::thread closer([file] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(file);
    });
    const bool removed = dir.remove();
    closer.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(fs::exists(path));
}
#endif

}  // namespace
