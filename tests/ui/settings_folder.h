#pragma once

#include <QSettings>
#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "common/text.h"
#include "platform/temp_dir.h"

namespace ui_test {

// Settings of the test's own while it lives: QSettings' default format becomes a file (on Windows
// too, where it is the registry otherwise) in a fresh folder, so that the program's own
// ui::user_settings() keeps the window's choices there and nowhere else.
class SettingsFolder {
public:
    SettingsFolder() {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(common::path_to_utf8(path())));
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
    ~SettingsFolder() { QSettings::setDefaultFormat(QSettings::NativeFormat); }

    const std::filesystem::path& path() const { return folder_.path(); }
    // The file the window keeps its choices in.
    std::filesystem::path file() const { return path() / "scan-addressbook" / "window.ini"; }

private:
    platform::TempDir folder_{"settings-"};
};

// The files under `folder` whose bytes hold `text` (UTF-8) as UTF-8 or as UTF-16 (the registry's
// and many Windows files' form).
inline std::vector<std::filesystem::path> files_holding(const std::filesystem::path& folder,
                                                        const std::string& text) {
    const QString wide = QString::fromStdString(text);
    const std::string utf16(reinterpret_cast<const char*>(wide.utf16()), wide.size() * sizeof(char16_t));
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        std::ifstream file(it->path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        if (bytes.find(text) != std::string::npos || bytes.find(utf16) != std::string::npos)
            found.push_back(it->path());
    }
    return found;
}

}  // namespace ui_test
