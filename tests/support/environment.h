#pragma once

// The environment a test runs in: variables set for the test process only, its temporary folder,
// and (on Windows) whether it is Wine.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/temp_dir.h"

namespace test_support {

std::optional<std::string> get_env(const std::string& name);
void set_env(const std::string& name, const std::optional<std::string>& value);
// A path as UTF-8 text, on every system, and back.
std::string utf8(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(const std::string& text);

// Sets (or with nullopt removes) an environment variable until destroyed.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Points this process's temporary folder (TMPDIR; TMP and TEMP on Windows) at `dir` until
// destroyed. Programs it starts meanwhile inherit it.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::filesystem::path& dir);

private:
    ScopedEnv tmpdir_, tmp_, temp_;
};

// A fresh folder that this process's temporary folder points at while it lives, so that what
// a test makes or leaves there shows there and nowhere else.
class PrivateTempFolder {
public:
    const std::filesystem::path& path() const { return folder_.path(); }
    bool empty() const { return std::filesystem::is_empty(folder_.path()); }

private:
    platform::TempDir folder_{"private-temp-"};  // made in the real one, before the switch
    ScopedTempFolder switched_{folder_.path()};
};

#ifdef _WIN32
// True when running under Wine rather than on Windows itself.
bool running_under_wine();
#endif

}  // namespace test_support
