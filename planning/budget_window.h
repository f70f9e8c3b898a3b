// The budget window Tysglfrm "预算管理": the whole month's and each expense Category's budget for the
// month the main window shows, what was spent and what is left, and the year so far.
#pragma once

#include "store/money.h"

#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tysglfrm : public QDialog {
    Q_OBJECT
public:
    Tysglfrm(QWidget* owner, int year, int month);
    ~Tysglfrm() override;

    QLabel* lbl1 = nullptr;       // the month
    QTableWidget* tbl1 = nullptr; // one row per budget key
    QLineEdit* edt1 = nullptr;    // the amount to set
    QPushButton* btn1 = nullptr;  // 设定预算
    QPushButton* btn2 = nullptr;  // 取消预算
    QPushButton* btn3 = nullptr;  // 关闭

private:
    void FormCreate();
    void tbl1Select();
    void btn1Click();
    void btn2Click();
    // The key of the current row: empty for the whole month; nothing without a current row.
    std::optional<QString> currentKey() const;

    int year_;
    int month_;
    QStringList keys_; // per row: "" for the whole month, else the Category
    std::vector<std::optional<store::Money>> budgets_;
};
