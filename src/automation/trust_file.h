#pragma once

// The certificates the administrator confirmed, one file of the user's configuration folder
// (platform::config_folder) that the window and the console program both read; only the window
// writes it. Written whole or not at all, readable by that user only where the system has modes.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/certificate_trust.h"
#include "common/ui_logger.h"

namespace automation {

// {config folder}/certificates.json; empty when the system names no configuration folder.
std::filesystem::path trust_file_path();

struct TrustFileRead {
    std::vector<ConfirmedCertificate> confirmed;
    // Why the file cannot be used, in Korean, naming it; then nothing in it is trusted. Empty for a
    // file that is read, or is not there (nothing confirmed yet).
    std::string problem;
};

TrustFileRead read_trust_file(const std::filesystem::path& path);

// What a run starts from: the file's confirmations; a damaged file is named in a warning on `log`
// ("주의: …") and none of it is trusted.
std::vector<ConfirmedCertificate> confirmed_certificates(common::UILogger& log);

// Stores `confirmed` in the file at `path` (in place of what was confirmed for its printer
// before), read again first so that what another program stored meanwhile stays. Why it could
// not, in Korean; a damaged file is left as it is.
std::optional<std::string> store_confirmation(const std::filesystem::path& path,
                                              const ConfirmedCertificate& confirmed);

}  // namespace automation
