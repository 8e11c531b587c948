#pragma once

// Windows only: the test helper fake_child put in place of the system's PowerShell while this
// lives (it answers the printer discovery's command with three addresses); the real one (Wine's
// stub) back after. Only under Wine, whose system folder is a throwaway prefix of the test run.

#ifdef _WIN32
#include <filesystem>

namespace test_support {

class FakeSystemPowerShell {
public:
    FakeSystemPowerShell();
    FakeSystemPowerShell(const FakeSystemPowerShell&) = delete;
    FakeSystemPowerShell& operator=(const FakeSystemPowerShell&) = delete;
    ~FakeSystemPowerShell();

private:
    std::filesystem::path target_;
    std::filesystem::path saved_;
};

}  // namespace test_support
#endif
