/*
 * Returns the path in SCAN_ADDRESSBOOK_TEST_BROWSER when it is set and non-empty, else a fixed
 * Chromium path.
 */
#include "support/test_browser.h"

#include "support/environment.h"

namespace test_support {

std::filesystem::path test_browser() {
    const auto chosen = get_env("SCAN_ADDRESSBOOK_TEST_BROWSER");
    if (chosen && !chosen->empty()) return path_from_utf8(*chosen);
    return "/usr/bin/chromium";
}

}  // namespace test_support
