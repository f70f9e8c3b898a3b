// The restore chooser.
#include "admin/restore_window.h"
#include "ui_restore_window.h"

#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/locale_text.h"
#include "ui/window_style.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// These are the column indexes of lst1, used by setText, the alignments and the widths array;
// their order must match the columns in the form.
enum Column { kKind, kTime, kSize, kAccounts, kEntries, kNetAssets, kState };

} // namespace

// hasBackup_ records whether row 0 is the manual backup. That row shifts every snapshot's row
// index by one in snapshotChosen.
Thyfrm::Thyfrm(QWidget* owner, const admin::SnapshotListing& listing, const std::optional<Backup>& backup,
               const QString& folder)
    : QDialog(owner), form(std::make_unique<Ui::Thyfrm>()), listing_(listing),
      hasBackup_(backup.has_value()) {
    form->setupUi(this);
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { reject(); }));
    connect(form->lst1, &QTreeWidget::itemSelectionChanged, this, ui::guarded([this] { lst1Change(); }));
    connect(form->lst1, &QTreeWidget::itemDoubleClicked, this, ui::guarded([this] { btn1Click(); }));
    ui::guarded([&] { FormCreate(backup, folder); })();
}

Thyfrm::~Thyfrm() = default;

QString Thyfrm::timeText(const QDateTime& t) {
    return ui::shortDateText(t.date()) + QStringLiteral(" / ") + ui::longTimeText(t.time());
}

QString Thyfrm::sizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    if (bytes < 1024LL * 1024 * 1024) return QStringLiteral("%1 MB").arg(double(bytes) / 1048576, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / 1073741824, 0, 'f', 2);
}

// Maps the chosen row to a listing index. With a backup present, row 3 is snapshot 2. Row 0, the
// backup, gives i = -1, and no choice gives chosen_ = -1; both return nullptr, so nullptr means
// either the manual backup or nothing.
const admin::SnapshotInfo* Thyfrm::snapshotChosen() const {
    const int i = chosen_ - (hasBackup_ ? 1 : 0);
    return chosen_ >= 0 && i >= 0 && i < listing_.snapshots.size() ? &listing_.snapshots[i] : nullptr;
}

void Thyfrm::FormCreate(const std::optional<Backup>& backup, const QString& folder) {
    ui::applyStandardStyle(this);
    QTreeWidget* lst = form->lst1;
    // The manual backup row goes first and has no account, entry or net-asset figures.
    if (backup) {
        auto* item = new QTreeWidgetItem(lst);
        item->setText(kKind, QStringLiteral("手动备份"));
        item->setText(kTime, backup->time);
        item->setText(kSize, sizeText(backup->size));
        item->setText(kState, QStringLiteral("可恢复"));
    }
    for (const admin::SnapshotInfo& s : listing_.snapshots) {
        auto* item = new QTreeWidgetItem(lst);
        item->setText(kKind, QStringLiteral("自动快照"));
        item->setText(kTime, timeText(s.time));
        item->setText(kSize, sizeText(s.size));
        if (s.sound) {
            item->setText(kAccounts, QString::number(s.accounts));
            item->setText(kEntries, QString::number(s.entries));
            item->setText(kNetAssets, s.netAssets.text());
            item->setText(kState, QStringLiteral("可恢复"));
        } else {
            // Shown, so the user knows of it, but never offered.
            item->setText(kState, QStringLiteral("已损坏"));
            for (int c = 0; c < lst->columnCount(); ++c)
                item->setToolTip(c, s.problem);
            item->setForeground(kState, QColor(Qt::red));
            // Clearing both flags keeps the row out of selection and out of lst1Change's usable
            // test.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        }
    }
    for (int r = 0; r < lst->topLevelItemCount(); ++r) {
        for (int c : {kSize, kAccounts, kEntries, kNetAssets})
            lst->topLevelItem(r)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        lst->topLevelItem(r)->setTextAlignment(kState, Qt::AlignCenter);
    }
    QHeaderView* header = lst->header();
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // A width of 0 leaves that section untouched; the time column stretches instead.
    const int widths[] = {84, 0, 84, 56, 84, 120, 68};
    for (int c = 0; c < int(std::size(widths)); ++c)
        if (widths[c] > 0) header->resizeSection(c, widths[c]);
    header->setSectionResizeMode(kTime, QHeaderView::Stretch);

    // Each failure line is "time<tab>message". An ISO time is shown in the local form, and any
    // other time is shown as it is. section(…, 1) keeps everything after the first tab, so
    // "2026-05-12T08:03:51<tab>未通过检查…" becomes the formatted time + " 的自动快照" + "未通过检查…".
    QStringList failures;
    for (const QString& line : listing_.failures) {
        const QString time = line.section(QLatin1Char('\t'), 0, 0);
        const QDateTime at = QDateTime::fromString(time, Qt::ISODate);
        failures.append((at.isValid() ? timeText(at) : time) + QStringLiteral(" 的自动快照") +
                        line.section(QLatin1Char('\t'), 1));
    }
    form->lbl2->setText(failures.join(QLatin1Char('\n')));
    form->lbl2->setVisible(!failures.isEmpty());
    form->lbl3->setText(QStringLiteral("自动快照保存在：%1，共占用 %2。")
                            .arg(QDir::toNativeSeparators(folder), sizeText(listing_.totalSize)));

    // Only a selectable row becomes current, so a damaged snapshot is never preselected. If no row
    // qualifies, nothing is current and lst1Change disables btn1.
    for (int r = 0; r < lst->topLevelItemCount(); ++r)
        if (lst->topLevelItem(r)->flags() & Qt::ItemIsSelectable) {
            lst->setCurrentItem(lst->topLevelItem(r));
            break;
        }
    lst1Change();
}

// The item must be both selected and selectable, not just current, because the current item can
// stay set after the selection is cleared. chosen_ is its row in lst1, or -1.
void Thyfrm::lst1Change() {
    QTreeWidgetItem* item = form->lst1->currentItem();
    const bool usable = item && item->isSelected() && (item->flags() & Qt::ItemIsSelectable);
    chosen_ = usable ? form->lst1->indexOfTopLevelItem(item) : -1;
    form->btn1->setEnabled(usable);
}

void Thyfrm::btn1Click() {
    // Refreshes chosen_ from the selection as it stands, so accept reports the row actually
    // selected. With nothing usable, it warns and the dialog stays open.
    lst1Change();
    if (chosen_ < 0) return ui::warn(QStringLiteral("请先选择要恢复的备份。"));
    accept();
}
