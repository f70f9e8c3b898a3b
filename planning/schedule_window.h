// The recurring window Tdqszfrm "定期收支": the templates with their schedules, added, changed,
// paused and deleted here; and the template editor it opens.
#pragma once

#include "planning/schedule_ops.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace planning {
// A schedule in words: "每月 1 日", "每 2 周", "每天"; with its end: "，至 2026/12/31", "，共 12 次".
QString scheduleText(const Schedule& s);
} // namespace planning

class Tdqszfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tdqszfrm(QWidget* owner);
    ~Tdqszfrm() override;

    QTableWidget* tbl1 = nullptr;
    QPushButton* btn1 = nullptr; // 添加…
    QPushButton* btn2 = nullptr; // 修改…
    QPushButton* btn3 = nullptr; // 暂停 / 恢复
    QPushButton* btn4 = nullptr; // 删除
    QPushButton* btn5 = nullptr; // 关闭

private:
    void FormCreate();
    void tbl1Select();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    const planning::Template* current() const;

    std::vector<planning::Template> rows_;
};

// The template editor Tdqbjfrm: "添加定期收支" / "修改定期收支".
class Tdqbjfrm : public QDialog {
    Q_OBJECT
public:
    // Edits `t` (id 0: a new template).
    Tdqbjfrm(QWidget* owner, const planning::Template& t);
    ~Tdqbjfrm() override;

    QComboBox* cbb1 = nullptr; // 收入 / 支出
    QComboBox* cbb2 = nullptr; // Category
    QComboBox* cbb3 = nullptr; // Subcategory
    QLineEdit* edt1 = nullptr; // amount
    QComboBox* cbb4 = nullptr; // account
    QLineEdit* edt2 = nullptr; // remark
    QSpinBox* spn1 = nullptr;  // every
    QComboBox* cbb5 = nullptr; // unit
    QSpinBox* spn2 = nullptr;  // day of the month
    QDateEdit* dtp1 = nullptr; // start
    QRadioButton* rb1 = nullptr;
    QRadioButton* rb2 = nullptr;
    QDateEdit* dtp2 = nullptr; // end date
    QRadioButton* rb3 = nullptr;
    QSpinBox* spn3 = nullptr; // count
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;

private:
    void cbb1Change();
    void cbb2Change();
    void cbb5Change();
    void btn1Click();

    planning::Template t_;
};
