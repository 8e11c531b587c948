#pragma once

namespace platform {

// While one lives, the installer and the uninstaller can see that the program runs, and refuse to
// replace or remove its files under it: on Windows a named mutex in the user's session, whose name
// scripts/cross/package/installer.nsi looks for; elsewhere nothing.
class RunningMark {
public:
#ifdef _WIN32
    static constexpr const wchar_t* name = L"Local\\scan-addressbook.running";
    RunningMark();
    ~RunningMark();
#else
    RunningMark() = default;
#endif
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

#ifdef _WIN32
private:
    void* mutex_ = nullptr;
#endif
};

}  // namespace platform
