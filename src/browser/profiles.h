#pragma once

#include <filesystem>
#include <vector>

#include "platform/temp_dir.h"

namespace browser {

// Each browser runs on a temporary profile of its own, directly in the temporary folder, which
// holds the session cookies of the pages it visited. While its process lives, a profile is marked
// live by a lock that the process holds, so no other process takes it for left behind.

// How every profile folder's name begins.
inline constexpr char profile_prefix[] = "scan-addressbook-profile-";

// Removes the profiles that browsers of this program, in processes that have ended since, left
// behind; live profiles of this process or any other are never touched. Returns the profiles that
// could not be removed.
std::vector<std::filesystem::path> remove_abandoned_profiles();

namespace protocol {
// A fresh profile folder, private to the user and marked live until it is removed: for the
// browser process (protocol/browser_process.cpp).
platform::TempDir make_profile();
}  // namespace protocol

}  // namespace browser
