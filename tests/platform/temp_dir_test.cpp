#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>

#include <thread>
#else
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The folder's DACL: protected from the parent, one entry, allowing the current user.
void expect_private(const fs::path& dir) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(dir.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                    &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    char buffer[256];
    DWORD size = sizeof buffer;
    GetTokenInformation(token, TokenUser, buffer, size, &size);
    CloseHandle(token);
    EXPECT_TRUE(EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid));
    LocalFree(descriptor);
}
#else
void expect_private(const fs::path& dir) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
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
        EXPECT_EQ(fs::weakly_canonical(path.parent_path()), fs::weakly_canonical(fs::temp_directory_path()));
        expect_private(path);
        fs::create_directories(path / "Default" / "Cache");
        put_file(path / "Default" / "Cache" / "data_0");
        put_file(path / "Local State");

        platform::TempDir other("scan-addressbook-test-");
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, AMovedFolderHasOneOwner) {
    platform::TempDir first("scan-addressbook-test-");
    const fs::path path = first.path();
    platform::TempDir second = std::move(first);
    EXPECT_TRUE(first.path().empty());
    EXPECT_TRUE(first.remove());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(second.path(), path);
    EXPECT_TRUE(second.remove());
    EXPECT_FALSE(fs::exists(path));
}

#ifdef _WIN32
// A browser that has just exited may hold a file for a moment: removal waits for it.
TEST(TempDir, RemovalOutlastsAFileHeldOpenBriefly) {
    platform::TempDir dir("scan-addressbook-test-");
    const fs::path path = dir.path();
    const fs::path held = path / "Cookies";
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
