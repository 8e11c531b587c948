/*
 * Reads and writes the window's kept choices in a QSettings store. load checks each value with its
 * own reader and drops any that fails, logging one line for it, so a bad value leaves that choice
 * at its default rather than stopping the start. A store that reports an error is not read at all.
 * save writes each choice back, removing text, list and folder keys whose value is empty, then
 * syncs, reports a failed write and, outside Windows, limits the file to its owner.
 */
#include "ui/window_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <string>
#include <utility>

#include "common/outside_text.h"
#include "common/text.h"
#include "user_list/printer_address.h"

namespace ui {

namespace {

namespace keys = settings_keys;

// A kept value that fails its check is dropped with one such line: the window starts as if it
// had never been kept.
void drop(common::UILogger& log, const std::string& what) {
    log.log("주의: 저장된 설정을 쓰지 않음: " + what);
}

// A kept value as a line may quote it: as outside text, and not a whole damaged file of it.
std::string quoted(const QVariant& value) {
    constexpr int shown = 40;
    // A value that cannot become text is shown by its type name. Anything over 40 characters is
    // cut to 40 plus an ellipsis, so a 100-character value shows only its first 40.
    QString text = value.canConvert<QString>() ? value.toString() : QString::fromLatin1(value.typeName());
    if (text.size() > shown) text = text.left(shown) + QStringLiteral("…");
    return '\'' + common::outside_text(text.toStdString()) + '\'';
}

bool is_text(const QVariant& value) { return value.typeId() == QMetaType::QString; }

std::optional<bool> read_bool(const QSettings& store, const char* key, const char* name,
                              common::UILogger& log) {
    if (!store.contains(key)) return std::nullopt;
    const QVariant value = store.value(key);
    // Any other text, "1" or "yes" among them, is dropped.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // How the registry and the file hold what was written as a bool.
    if (is_text(value) && value.toString() == QStringLiteral("true")) return true;
    if (is_text(value) && value.toString() == QStringLiteral("false")) return false;
    drop(log, std::string(name) + " (" + quoted(value) + "): true/false가 아님");
    return std::nullopt;
}

QString read_admin_id(const QSettings& store, common::UILogger& log) {
    if (!store.contains(keys::admin_id)) return {};
    const QVariant value = store.value(keys::admin_id);
    const std::string id = common::trim(value.toString().toStdString());
    // The ID is taken only when it is stored as text, is not empty after trimming and is left
    // unchanged by outside_text. Otherwise it reads as "", which means none.
    if (is_text(value) && !id.empty() && common::outside_text(id) == id) return QString::fromStdString(id);
    // Not quoted: the ID is half of a login, and a log gets pasted.
    drop(log, "관리자 ID: 비어 있거나 제어 문자가 든 값");
    return {};
}

QStringList read_printers(const QSettings& store, common::UILogger& log) {
    if (!store.contains(keys::printers)) return {};
    const QVariant value = store.value(keys::printers);
    // A single string also passes: toStringList gives it as a one-address list.
    if (!is_text(value) && value.typeId() != QMetaType::QStringList) {
        drop(log, "프린터 (" + quoted(value) + "): 주소 목록이 아님");
        return {};
    }
    QStringList printers;
    for (const QString& kept : value.toStringList()) {
        const std::string address = common::trim(kept.toStdString());
        // Each address is trimmed and checked on its own. A bad or repeated one is dropped with
        // its own line, while the rest keep their order. For example, "a", "b", " a" keeps a and
        // b, since the repeat check runs after trimming.
        if (const std::optional<std::string> problem = user_list::printer_address_problem(address)) {
            drop(log, "프린터: " + common::outside_text(*problem));
        } else if (printers.contains(QString::fromStdString(address))) {
            drop(log, "프린터: 두 번 적힌 주소 " + address);
        } else {
            printers << QString::fromStdString(address);
        }
    }
    return printers;
}

const QScreen* screen_holding(const QPoint& point) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(point)) return screen;
    return nullptr;
}

std::string pair_text(int a, const char* between, int b) {
    return std::to_string(a) + between + std::to_string(b);
}

// The place only where a screen still is; the size only where it fits on that screen (or, with
// no place, the primary one).
void read_geometry(const QSettings& store, common::UILogger& log, WindowChoices& choices) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (store.contains(keys::position)) {
        const QVariant value = store.value(keys::position);
        const QPoint position = value.toPoint();
        if (value.typeId() != QMetaType::QPoint) {
            drop(log, "창 위치 (" + quoted(value) + "): 위치가 아님");
        } else if (const QScreen* holding = screen_holding(position)) {
            choices.position = position;
            // The screen holding the kept place is the one the size is checked against. Without a
            // valid place, the primary screen is used.
            screen = holding;
        } else {
            drop(log, "창 위치 (" + pair_text(position.x(), ", ", position.y()) + "): 그 자리에 화면이 없음");
        }
    }
    if (store.contains(keys::size)) {
        const QVariant value = store.value(keys::size);
        const QSize size = value.toSize();
        // With no screen at all, room is the size itself, so any non-empty size fits.
        const QSize room = screen ? screen->availableGeometry().size() : size;
        const bool is_size = value.typeId() == QMetaType::QSize;
        const std::string shown = is_size ? pair_text(size.width(), "x", size.height()) : quoted(value);
        // isEmpty also catches a zero or negative width or height.
        if (!is_size || size.isEmpty()) {
            drop(log, "창 크기 (" + shown + "): 크기가 아님");
        } else if (size.width() > room.width() || size.height() > room.height()) {
            drop(log,
                 "창 크기 (" + shown + "): 화면(" + pair_text(room.width(), "x", room.height()) + ")보다 큼");
        } else {
            choices.size = size;
        }
    }
    // A missing or dropped flag reads as not maximized.
    choices.maximized = read_bool(store, keys::maximized, "창 최대화", log).value_or(false);
}

QString read_folder(const QSettings& store, const char* key, const char* dialog, common::UILogger& log) {
    if (!store.contains(key)) return {};
    const QVariant value = store.value(key);
    const QFileInfo folder(value.toString());
    if (is_text(value) && folder.isAbsolute() && folder.isDir()) return value.toString();
    // A non-text value, or an absolute path that is not a folder, is reported as a missing folder.
    // Only a relative text path gets the other reason.
    const char* why = !is_text(value) || folder.isAbsolute() ? "없는 폴더" : "절대 경로가 아님";
    drop(log, std::string("'") + dialog + "' 폴더 (" + quoted(value) + "): " + why);
    return {};
}

void keep_unless_empty(QSettings& store, const char* key, const QVariant& value, bool empty) {
    if (empty) {
        store.remove(key);
    } else {
        store.setValue(key, value);
    }
}

}  // namespace

std::unique_ptr<QSettings> user_settings() {
    // The scope, organization and application names decide where the store lives. Each call opens
    // the store afresh.
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QStringLiteral("scan-addressbook"), QStringLiteral("window"));
}

WindowSettings::WindowSettings(std::unique_ptr<QSettings> store) : store_(std::move(store)) {}

WindowSettings::~WindowSettings() = default;

WindowChoices WindowSettings::load(common::UILogger& log) const {
    WindowChoices choices;
    // Without a store, load gives the default choices and save writes nothing.
    if (!store_) return choices;
    // The status is checked before any key is read, so a store that cannot be read yields defaults
    // and one log line rather than a line per key.
    if (store_->status() != QSettings::NoError) {
        log.log("주의: 저장된 설정을 읽지 못해 쓰지 않음: " +
                common::outside_text(store_->fileName().toStdString()));
        return choices;
    }
    const QSettings& store = *store_;
    choices.admin_id = read_admin_id(store, log);
    choices.printers = read_printers(store, log);
    choices.keep_going = read_bool(store, keys::keep_going, "실패해도 계속", log);
    choices.headful = read_bool(store, keys::headful, "브라우저 표시(Headful)", log);
    read_geometry(store, log, choices);
    // Each folder is read under its own key and is named in a drop line by the title of its
    // dialog.
    choices.folders = {.csv = read_folder(store, keys::csv_folder, "CSV 불러오기", log),
                       .results = read_folder(store, keys::results_folder, "결과 저장", log),
                       .diagnostics = read_folder(store, keys::diagnostics_folder, "진단 정보 저장…", log)};
    return choices;
}

void WindowSettings::save(const WindowChoices& choices, common::UILogger& log) {
    if (!store_) return;
    QSettings& store = *store_;
    keep_unless_empty(store, keys::admin_id, choices.admin_id, choices.admin_id.isEmpty());
    keep_unless_empty(store, keys::printers, choices.printers, choices.printers.isEmpty());
    // Optional bools, position and size are written only when present, so one that is left out
    // keeps the value stored earlier. maximized is written every time.
    if (choices.keep_going) store.setValue(keys::keep_going, *choices.keep_going);
    if (choices.headful) store.setValue(keys::headful, *choices.headful);
    if (choices.position) store.setValue(keys::position, *choices.position);
    if (choices.size) store.setValue(keys::size, *choices.size);
    store.setValue(keys::maximized, choices.maximized);
    const FileFolders& folders = choices.folders;
    keep_unless_empty(store, keys::csv_folder, folders.csv, folders.csv.isEmpty());
    keep_unless_empty(store, keys::results_folder, folders.results, folders.results.isEmpty());
    keep_unless_empty(store, keys::diagnostics_folder, folders.diagnostics, folders.diagnostics.isEmpty());
    // Syncing here makes the status that follows reflect this save's write.
    store.sync();
    if (store.status() != QSettings::NoError)
        log.log("주의: 설정을 저장하지 못함: " + common::outside_text(store.fileName().toStdString()));
#ifndef _WIN32
    // The administrator's ID is in it: this user's alone, as the registry key is on Windows.
    if (QFile::exists(store.fileName()))
        QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

}  // namespace ui
