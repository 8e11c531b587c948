#include "support/fake_powershell.h"

#ifdef _WIN32
#include "platform/printer_discovery.h"
#include "support/programs.h"

namespace test_support {

namespace fs = std::filesystem;

// Renames any existing PowerShell to the ".saved" name before copying the fake in; the destructor
// removes the fake and renames the saved one back only if it exists.
FakeSystemPowerShell::FakeSystemPowerShell()
    : target_(platform::system_powershell()), saved_(fs::path(target_) += L".saved") {
    fs::create_directories(target_.parent_path());
    if (fs::exists(target_)) fs::rename(target_, saved_);
    install_fake(target_.parent_path(), "powershell");
}

FakeSystemPowerShell::~FakeSystemPowerShell() {
    fs::remove(target_);
    if (fs::exists(saved_)) fs::rename(saved_, target_);
}

}  // namespace test_support
#endif
