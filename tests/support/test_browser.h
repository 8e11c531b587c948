#pragma once

#include <filesystem>

namespace test_support {

// The browser the tests launch themselves: the one SCAN_ADDRESSBOOK_TEST_BROWSER names, else
// Debian's Chromium.
std::filesystem::path test_browser();

}  // namespace test_support
