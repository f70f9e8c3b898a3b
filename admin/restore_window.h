// The restore chooser Thyfrm: the manual backup and every automatic snapshot, with what each holds,
// one of which the user picks to go back to.
#pragma once

#include "admin/snapshots.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class Thyfrm;
}

class Thyfrm : public QDialog {
    Q_OBJECT
public:
    // The manual backup's row: its time text and its size.
    struct Backup {
        QString time;
        qint64 size = 0;
    };
    Thyfrm(QWidget* owner, const admin::SnapshotListing& listing, const std::optional<Backup>& backup,
           const QString& folder);
    ~Thyfrm() override;

    // What was chosen on 恢复: the manual backup, or the snapshot of that row.
    bool backupChosen() const { return chosen_ == 0 && hasBackup_; }
    const admin::SnapshotInfo* snapshotChosen() const;

    // The time of a snapshot as the program writes times.
    static QString timeText(const QDateTime& t);
    // A size in bytes as people read it (KB, MB, GB).
    static QString sizeText(qint64 bytes);

private:
    void FormCreate(const std::optional<Backup>& backup, const QString& folder);
    void btn1Click();
    void lst1Change();

    std::unique_ptr<Ui::Thyfrm> form;
    admin::SnapshotListing listing_;
    bool hasBackup_ = false;
    int chosen_ = -1;
};
