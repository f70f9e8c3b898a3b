// The window Tdqtxfrm "到期的定期收支": the occurrences due up to today, recorded or skipped as
// the user selects, or left for later.
#pragma once

#include "planning/schedule_ops.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class Tdqtxfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tdqtxfrm(QWidget* owner);
    ~Tdqtxfrm() override;

    QLabel* lbl1 = nullptr;
    QTableWidget* tbl1 = nullptr; // a check box per occurrence, all checked at first
    QPushButton* btn1 = nullptr;  // 记账
    QPushButton* btn2 = nullptr;  // 跳过
    QPushButton* btn3 = nullptr;  // 以后再说

    // The occurrences listed, in row order.
    const std::vector<planning::Occurrence>& occurrences() const { return due_; }

private:
    void FormCreate();
    void btn1Click();
    void btn2Click();
    std::vector<planning::Occurrence> checked() const;

    std::vector<planning::Occurrence> due_;
};
