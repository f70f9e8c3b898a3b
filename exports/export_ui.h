// What the windows offer for export: "导出…" (Ctrl+E) on every list, "导出全部数据…" in system
// management, and the file choice and progress they share.
#pragma once

#include "exports/export_ops.h"

#include <QString>
#include <functional>

class QDialog;
class QMenu;
class QWidget;

namespace ui {
class FooterGrid;
}

namespace exports {

// The proposed file name without its suffix ("支出管理_2026-05-01_2026-05-15"), asked for at the
// moment of the export, so that it follows the list's filters.
using NameProposal = std::function<QString()>;

// Gives a list "导出…" with Ctrl+E: at the end of the list's own context menu when it has one,
// otherwise in a context menu of its own. Without a proposal the name is the window's caption.
void enableListExport(ui::FooterGrid* grid, QMenu* menu = nullptr, NameProposal name = {});

// Asks where to, then writes exactly the rows and columns the list shows, in its order, with its
// footer row. A cancelled export leaves no file; a file that cannot be written is refused with
// the reason.
void exportList(ui::FooterGrid* grid, const QString& proposedName);

// System management's "导出全部数据…": the whole ledger as one workbook, a sheet per table.
void exportLedgerCommand(QWidget* parent);
// Puts the "导出全部数据…" button into the system management window.
void addLedgerExport(QDialog* sysfrm);

// The file chooser: by default the desktop's save dialog; tests install their own. Answers the
// chosen path, or an empty text when the user cancelled.
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& caption,
                                              const QString& proposedPath, const QString& filters)>;
void setSaveFileChooser(SaveFileChooser chooser);
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filters);

// A file name's stem made safe for every file system (no / \ : * ? " < > |).
QString safeFileStem(const QString& stem);
// The folder proposed for the next export: the one used last, at first the documents folder.
QString exportFolder();

// Runs work with a progress bar that shows when it lasts over half a second, its cancel button
// stopping the work. Returns what the work returned (false when cancelled).
bool withProgress(QWidget* parent, const QString& label, const std::function<bool(const Progress&)>& work);

} // namespace exports
