#pragma once

#include <QString>

#include "ui/app_seams.h"

class QWidget;

namespace ui {

// The folder each of the window's file dialogs was last used in; empty: none yet.
struct FileFolders {
    QString csv;          // "CSV 불러오기"
    QString results;      // "결과 저장"
    QString diagnostics;  // "진단 정보 저장…"
    bool operator==(const FileFolders&) const = default;
};

// `seams` with every file chooser set: the seam's own where it is set, else the system's dialog
// on `parent`, opening in the folder it was last used in. Either way the folder of a file picked
// becomes that chooser's folder in `folders`, which must outlive the choosers.
AppSeams with_file_dialogs(AppSeams seams, QWidget* parent, FileFolders& folders);

}  // namespace ui
