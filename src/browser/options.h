#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace browser {

// Time-outs are in milliseconds; 0 means no limit.
inline constexpr int default_timeout_ms = 30000;

enum class ElementState { attached, detached, visible, hidden };

struct WaitOptions {
    ElementState state = ElementState::visible;
    int timeout_ms = default_timeout_ms;
};

// Click, hover and check. A forced action skips the actionability checks (see Locator::click).
struct ClickOptions {
    bool force = false;
    int timeout_ms = default_timeout_ms;
};

// Every other call that waits for its element.
struct TimeoutOptions {
    int timeout_ms = default_timeout_ms;
};

// Locator::fill.
struct FillOptions {
    int timeout_ms = default_timeout_ms;
    // Not empty: the text goes only into a document whose URL's host (without the port) is this
    // one, checked in the same look that focuses the field and again just before the text is sent;
    // otherwise the fill fails with WrongHostError and nothing is typed.
    std::string only_host{};
};

struct LaunchOptions {
    std::filesystem::path executable;
    bool headless = true;
    // Variables of this program's environment the browser (and all it starts) is not given.
    std::vector<std::string> withheld_environment{};
    // Public keys (base64 of the SHA-256 of a SubjectPublicKeyInfo) whose certificates the browser
    // takes although no authority it trusts vouches for them (--ignore-certificate-errors-spki-list):
    // for this browser's whole life, on every connection, and no other.
    std::vector<std::string> trusted_public_keys{};
};

}  // namespace browser
