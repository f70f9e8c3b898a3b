// The statement window TZHMXfrm "账户明细": every movement of one account's money over a range of
// days with the balance after each; from it an entry or a loan is corrected, and a transfer,
// repayment or collection taken back.
#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace ui {
class FooterGrid;
}
namespace accounts {
class StatementModel;
}

class TZHMXfrm : public QDialog {
    Q_OBJECT
public:
    TZHMXfrm(QWidget* owner, qint64 accountId);
    ~TZHMXfrm() override;

    // Lists again with the chosen range; the first row becomes the current one.
    void dtp2Change();
    ui::FooterGrid* grid() const { return dbgrdh; }
    accounts::StatementModel* statement() const { return list_; }

private:
    void buildForm();
    void showHeading();
    void btn1Click();
    void btn2Click();

    qint64 accountId_;
    bool creating_ = true;
    QGroupBox* grp1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QCheckBox* chk1 = nullptr;
    QDateEdit* dtp1 = nullptr;
    QDateEdit* dtp2 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    ui::FooterGrid* dbgrdh = nullptr;
    accounts::StatementModel* list_ = nullptr;
    QMenu* pm1 = nullptr;
    QMenu* pm2 = nullptr;
};
