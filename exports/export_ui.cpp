// The export commands of the windows.
#include "exports/export_ui.h"

#include "store/db.h"
#include "store/dmod1.h"
#include "ui/context_menu.h"
#include "ui/dialogs.h"
#include "ui/footer_grid.h"
#include "ui/guard.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlQueryModel>
#include <QSqlResult>
#include <QStandardPaths>
#include <QTableView>

namespace exports {

namespace {

SaveFileChooser& chooserHook() {
    static SaveFileChooser hook;
    return hook;
}

QString& lastFolder() {
    static QString folder;
    return folder;
}

const QString kListFilters = QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件（逗号分隔）(*.csv)");

// The chosen path with the suffix its filter names when the user typed none.
QString withSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().isEmpty() ? path + suffix : path;
}

QSqlQuery sourceQuery(const QSqlQueryModel& m) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return m.query(Qt::Disambiguated);
#else
    return m.query();
#endif
}

// The sheet a grid shows: its columns in its order, typed by their display formats, and its footer.
Sheet sheetOf(const ui::FooterGrid& grid, const QString& name) {
    Sheet s;
    s.name = name;
    // A footer row of nothing but empty cells is left out.
    s.footer = grid.footerShown() &&
               std::any_of(grid.columns().cbegin(), grid.columns().cend(),
                           [](const ui::GridColumn& g) { return g.footer.kind != ui::FooterCell::None; });
    for (const ui::GridColumn& g : grid.columns()) {
        Column c;
        c.field = c.title = g.field;
        if (g.displayFormat == QLatin1String(ui::kDateColumn))
            c.type = Column::Date;
        else if (!g.displayFormat.isEmpty())
            c.type = Column::Money;
        // Pixels to characters, as a spreadsheet counts them.
        c.width = std::max(8, g.width / 7);
        switch (g.footer.kind) {
        case ui::FooterCell::None:
            break;
        case ui::FooterCell::Text:
            c.footer = Column::Static;
            break;
        case ui::FooterCell::Sum:
            c.footer = Column::Sum;
            break;
        case ui::FooterCell::Count:
            c.footer = Column::Count;
            break;
        }
        c.footerText = g.footer.text;
        s.columns << c;
    }
    return s;
}

void reportFailure(const FileError& e) {
    ui::warn(e.text());
}

} // namespace

void setSaveFileChooser(SaveFileChooser chooser) {
    chooserHook() = std::move(chooser);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filters) {
    QString path;
    if (chooserHook()) {
        path = chooserHook()(parent, caption, proposedPath, filters);
    } else {
        QString filter;
        path = QFileDialog::getSaveFileName(parent, caption, proposedPath, filters, &filter);
        if (!path.isEmpty()) {
            // The filter's first pattern gives the suffix of a name typed without one.
            const qsizetype star = filter.indexOf(QStringLiteral("*."));
            if (star >= 0)
                path =
                    withSuffix(path, filter.mid(star + 1, filter.indexOf(QLatin1Char(')'), star) - star - 1));
        }
    }
    if (!path.isEmpty()) lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

QString exportFolder() {
    if (lastFolder().isEmpty() || !QFileInfo(lastFolder()).isDir()) {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(docs).isDir() ? docs : QDir::homePath();
    }
    return lastFolder();
}

QString safeFileStem(const QString& stem) {
    QString s = stem.trimmed();
    for (QChar& ch : s)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.category() == QChar::Other_Control)
            ch = QLatin1Char('_');
    return s.isEmpty() ? QStringLiteral("云杉") : s;
}

bool withProgress(QWidget* parent, const QString& label, const std::function<bool(const Progress&)>& work) {
    QProgressDialog bar(label, QStringLiteral("取消"), 0, 1000, parent);
    bar.setWindowTitle(ui::ownTitle());
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(500);
    bar.setAutoClose(false);
    bar.setAutoReset(false);
    bar.setValue(0);
    QElapsedTimer sinceRedraw;
    sinceRedraw.start();
    const Progress progress = [&](qint64 done, qint64 total) {
        // The bar shows itself once the work has taken half a second; until then, and between
        // redraws, the work goes on undisturbed.
        if (sinceRedraw.elapsed() >= 50) {
            bar.setValue(total > 0 ? int(std::min<qint64>(999, done * 1000 / total))
                                   : int((done / 4096) % 1000));
            sinceRedraw.restart();
        }
        return !bar.wasCanceled();
    };
    const bool finished = work(progress);
    bar.reset();
    return finished;
}

void exportList(ui::FooterGrid* grid, const QString& proposedName) {
    QSqlQueryModel* model = grid->model();
    const QSqlQuery source = model ? sourceQuery(*model) : QSqlQuery();
    QString sql = source.lastQuery().trimmed();
    if (!model || sql.isEmpty() || !source.driver() || !source.driver()->isOpen()) {
        ui::warn(QStringLiteral("没有可导出的记录！"));
        return;
    }
    const QString stem = safeFileStem(proposedName);
    const QString path =
        chooseSaveFile(grid->window(), QStringLiteral("导出"),
                       QDir(exportFolder()).filePath(stem + QStringLiteral(".xlsx")), kListFilters);
    if (path.isEmpty()) return;

    // The list's own statement, run once more on the list's own connection and read forward only:
    // the rows it shows, in its order, without holding them all.
    QSqlQuery rows(source.driver()->createResult());
    rows.setForwardOnly(true);
    if (!rows.prepare(sql)) throw store::DbError(rows.lastError());
    const QVariantList bound = source.boundValues();
    for (int i = 0; i < bound.size(); ++i)
        rows.bindValue(i, bound.at(i));
    if (!rows.exec()) throw store::DbError(rows.lastError());
    // A list that reads on demand does not know its length; the bar then only moves.
    const qint64 total = model->canFetchMore() ? 0 : model->rowCount();

    const QString sheetName = grid->window()->windowTitle();
    const Sheet sheet = sheetOf(*grid, sheetName.isEmpty() ? stem : sheetName);
    try {
        if (!withProgress(grid->window(), QStringLiteral("正在导出……"),
                          [&](const Progress& p) { return exportQuery(rows, total, sheet, path, p); }))
            return;
    } catch (const FileError& e) {
        reportFailure(e);
        return;
    }
    ui::inform(QStringLiteral("已导出到“%1”。").arg(QDir::toNativeSeparators(path)));
}

void enableListExport(ui::FooterGrid* grid, QMenu* menu, NameProposal name) {
    auto* act = new QAction(QStringLiteral("导出…"), grid);
    act->setObjectName(QStringLiteral("actExport"));
    act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(act);
    QObject::connect(act, &QAction::triggered, grid, ui::guarded([grid, name] {
                         exportList(grid, name ? name() : grid->window()->windowTitle());
                     }));
    if (menu) {
        menu->addSeparator();
        menu->addAction(act);
        return;
    }
    ui::contextMenu(grid, grid->view(), QStringLiteral("pmExport"))->addAction(act);
}

void exportLedgerCommand(QWidget* parent) {
    const QString stem =
        safeFileStem(QStringLiteral("云杉全部数据_%1").arg(QDate::currentDate().toString(Qt::ISODate)));
    QString path = chooseSaveFile(parent, QStringLiteral("导出全部数据"),
                                  QDir(exportFolder()).filePath(stem + QStringLiteral(".xlsx")),
                                  QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) return;
    // One workbook: whatever name was typed, the file is one.
    if (formatOf(path) == Format::Csv) path.chop(4);
    path = withSuffix(path, QStringLiteral(".xlsx"));
    const QSqlDatabase db = store::dmod1->con1();
    try {
        if (!withProgress(parent, QStringLiteral("正在导出全部数据……"),
                          [&](const Progress& p) { return exportLedger(db, path, p); }))
            return;
    } catch (const FileError& e) {
        reportFailure(e);
        return;
    }
    ui::inform(QStringLiteral("全部数据已导出到“%1”。").arg(QDir::toNativeSeparators(path)));
}

void addLedgerExport(QDialog* sysfrm) {
    // Beside the welcome switch, at the foot of the window.
    auto* grp5 = sysfrm->findChild<QGroupBox*>(QStringLiteral("grp5"));
    QWidget* host = grp5 ? static_cast<QWidget*>(grp5) : sysfrm;
    auto* btn = new QPushButton(QStringLiteral("导出全部数据…"), host);
    btn->setObjectName(QStringLiteral("btnExportAll"));
    btn->setAutoDefault(false);
    auto* chk4 = host->findChild<QWidget*>(QStringLiteral("chk4"));
    // On the line of the welcome switch, which gives up the room it does not need.
    const int w = btn->sizeHint().width() + 16;
    const int h = chk4 ? chk4->height() + 2 : 26;
    btn->setGeometry(host->width() - w - 12, chk4 ? chk4->y() - 1 : 8, w, h);
    if (chk4) chk4->resize(std::min(chk4->width(), btn->x() - chk4->x() - 8), chk4->height());
    QObject::connect(btn, &QPushButton::clicked, sysfrm,
                     ui::guarded([sysfrm] { exportLedgerCommand(sysfrm); }));
}

} // namespace exports
