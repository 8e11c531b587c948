#pragma once

#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/ui_logger.h"
#include "ui/file_dialogs.h"

namespace ui {

// The names the choices are kept under (README says where they are and how to clear them).
namespace settings_keys {
inline constexpr char admin_id[] = "admin_id";
inline constexpr char printers[] = "printers";
inline constexpr char keep_going[] = "keep_going";
inline constexpr char headful[] = "headful";
inline constexpr char position[] = "position";
inline constexpr char size[] = "size";
inline constexpr char maximized[] = "maximized";
inline constexpr char csv_folder[] = "csv_folder";
inline constexpr char results_folder[] = "results_folder";
inline constexpr char diagnostics_folder[] = "diagnostics_folder";
}  // namespace settings_keys

// This user's settings of the window, in QSettings' default format: the registry key
// HKCU\Software\scan-addressbook\window on Windows, scan-addressbook/window.conf in
// $XDG_CONFIG_HOME (or ~/.config) elsewhere. Tests point the format and its folder elsewhere.
std::unique_ptr<QSettings> user_settings();

// What the window keeps of the administrator's choices between starts: never the password, never
// the rows (a staff list is personal data and has a file of its own).
struct WindowChoices {
    QString admin_id;      // "": none
    QStringList printers;  // as chosen, in order; none: none
    std::optional<bool> keep_going;
    std::optional<bool> headful;
    // The window's place (its frame's top-left corner) and size; none for a maximized or minimized
    // window, whose own would say nothing of where it goes back to.
    std::optional<QPoint> position;
    std::optional<QSize> size;
    bool maximized = false;
    FileFolders folders;
};

// The window's choices in `store`; none: nothing is kept.
class WindowSettings {
public:
    explicit WindowSettings(std::unique_ptr<QSettings> store);
    ~WindowSettings();

    // What was kept. A value that fails its check (an address the window would not take, a folder
    // that is gone, a place on no screen, a size larger than the screen, a value of the wrong kind)
    // is left out, with one line in `log` each.
    WindowChoices load(common::UILogger& log) const;
    // Keeps `choices`. An empty text, list or folder removes what was kept; a place or a size left
    // out leaves it as it was. A store that cannot be written says so in `log`.
    void save(const WindowChoices& choices, common::UILogger& log);

private:
    std::unique_ptr<QSettings> store_;
};

}  // namespace ui
