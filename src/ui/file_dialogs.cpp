/*
 * Wraps each file-chooser seam so that the folder of a picked file is remembered in its
 * FileFolders slot, and the next system dialog opens there. with_file_dialogs handles the CSV
 * opener and both save choosers. Where a seam is unset, it builds a QFileDialog call in its place.
 * Either way the chooser is wrapped in remembered(), which updates the folder only when the path
 * is not empty. The returned lambdas hold `folders` by reference.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <string>
#include <utility>

namespace ui {

namespace {

// `path` as picked; the folder it is in becomes `folder` ("" is a cancelled choice).
std::string remembered(std::string path, QString& folder) {
    // Example: picking C:/data/out.csv sets folder to C:/data. A cancel returns "" and leaves the
    // last folder as it was.
    if (!path.empty()) folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    return path;
}

AppSeams::ChooseSaveFile save_chooser(AppSeams::ChooseSaveFile seam, QWidget* parent, const char* title,
                                      const char* filter, QString& folder) {
    if (!seam) {
        seam = [parent, title, filter, &folder](const std::string& default_name) {
            const QString name = QString::fromStdString(default_name);
            // With no folder remembered yet, the dialog gets only the bare default name.
            const QString start = folder.isEmpty() ? name : QDir(folder).filePath(name);
            return QFileDialog::getSaveFileName(parent, QString::fromUtf8(title), start,
                                                QString::fromUtf8(filter))
                .toStdString();
        };
    }
    // A seam that was already set is wrapped too, so `folder` updates the same way whichever
    // chooser answered.
    return [seam = std::move(seam), &folder](const std::string& default_name) {
        return remembered(seam(default_name), folder);
    };
}

}  // namespace

AppSeams with_file_dialogs(AppSeams seams, QWidget* parent, FileFolders& folders) {
    AppSeams::ChooseFile open_csv = std::move(seams.choose_csv_file);
    if (!open_csv) {
        open_csv = [parent, &folders] {
            return QFileDialog::getOpenFileName(parent, QStringLiteral("CSV 불러오기"), folders.csv,
                                                QStringLiteral("CSV (*.csv *.txt)"))
                .toStdString();
        };
    }
    seams.choose_csv_file = [open_csv = std::move(open_csv), &folders] {
        return remembered(open_csv(), folders.csv);
    };
    seams.choose_receipt_file = save_chooser(std::move(seams.choose_receipt_file), parent, "결과 저장",
                                             "CSV (*.csv)", folders.results);
    seams.choose_diagnostic_file = save_chooser(std::move(seams.choose_diagnostic_file), parent,
                                                "진단 정보 저장", "HTML (*.html)", folders.diagnostics);
    return seams;
}

}  // namespace ui
