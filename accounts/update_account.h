// The edit-account window Tupdatefrm "修改账户信息": renames the current account, changes its note,
// its kind (普通账户 or 信用账户) and a credit account's limit.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QSqlRecord;

namespace Ui {
class Tupdatefrm;
}

class Tupdatefrm : public QDialog {
    Q_OBJECT
public:
    // current: the account list's current row, as the main window's grid holds it.
    Tupdatefrm(QWidget* owner, const QSqlRecord& current);
    ~Tupdatefrm() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void btn1Click();
    void btn2Click();
    void restoreName();
    void restoreOpening(const QString& message);
    void cbb1Change();

    std::unique_ptr<Ui::Tupdatefrm> form;
    qint64 id_ = 0;
    QString name_;    // the current row's 账户名称
    QString opening_; // its 起始金额 as money text
};
