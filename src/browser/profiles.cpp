/*
 * Removes profile folders left by ended processes and creates live-marked fresh ones, both found
 * by profile_prefix.
 */
#include "browser/profiles.h"

#include "platform/abandoned_dirs.h"

namespace browser {

std::vector<std::filesystem::path> remove_abandoned_profiles() {
    // Only the paths that could not be removed are kept.
    return platform::remove_abandoned_temp_dirs(profile_prefix).not_removed;
}

namespace protocol {
// Marked live from creation.
platform::TempDir make_profile() { return platform::TempDir(profile_prefix, platform::TempDir::Mark::live); }
}  // namespace protocol

}  // namespace browser
