// The window Tdrzdfrm "导入账单": a bill read from a path, a file chooser or a drop; its accounts and
// payment methods; the preview, changed row by row or several rows at once; the import; the history
// of imports with the undo of the latest.
#pragma once

#include "imports/import_ops.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace imports {
class PreviewModel;
}

class Tdrzdfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tdrzdfrm(QWidget* owner);
    ~Tdrzdfrm() override;

    // Reads the file (asking for a ZIP's password) and shows its preview. False when it was not a
    // bill, or the user gave up on the password; the message has been shown.
    bool openFile(const QString& path);
    // Shows a bill already read, as if from the named file.
    void showBill(const imports::Bill& bill, const QString& fileName,
                  const imports::Proposer& proposer = imports::proposeAll);

    const imports::Preview& preview() const { return preview_; }

    QTabWidget* tab1 = nullptr;
    QLineEdit* edt1 = nullptr;    // the bill's path
    QPushButton* btn1 = nullptr;  // 选择文件…
    QLabel* lbl1 = nullptr;       // what was read
    QComboBox* cbb1 = nullptr;    // the bill account
    QTableWidget* tbl1 = nullptr; // payment method -> account
    QTableView* grd1 = nullptr;   // the preview
    QLabel* lbl2 = nullptr;       // the footer: counts and sums of each kind
    QComboBox* cbb2 = nullptr;    // kind for the selected rows
    QPushButton* btn2 = nullptr;  // 改处理
    QComboBox* cbb3 = nullptr;    // Category
    QComboBox* cbb4 = nullptr;    // Subcategory
    QPushButton* btn3 = nullptr;  // 改分类
    QComboBox* cbb5 = nullptr;    // account
    QPushButton* btn4 = nullptr;  // 改账户
    QPushButton* btn5 = nullptr;  // 改转入账户
    QPushButton* btn6 = nullptr;  // 关联 / 仍然导入
    QPushButton* btn7 = nullptr;  // 导入
    QPushButton* btn8 = nullptr;  // 关闭
    QProgressBar* pgb1 = nullptr;
    QTableWidget* tbl2 = nullptr; // history
    QPushButton* btn9 = nullptr;  // 撤销导入

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void edt1Enter();
    void btn1Click();
    void cbb1Change();
    void tbl1Change(const QString& method, const QString& account);
    void btn2Click();
    void btn3Click();
    void btn4Click(bool second);
    void btn6Click();
    void btn7Click();
    void btn9Click();
    void cbb3Change();
    void refresh();
    void fillMethods();
    void fillHistory();
    std::vector<int> selectedRows() const;
    void progress(int done, int total);

    imports::Preview preview_;
    QString fileName_;
    std::vector<imports::Rule> rules_;
    imports::PreviewModel* model_ = nullptr;
    bool filling_ = false;
};

namespace imports {
// "导入账单…" in the 收支管理 menu, and a bill dropped on the main window, open Tdrzdfrm.
void attachToMainWindow(QWidget* mainWindow, QMenu* menu);
// Opens the window, reading the file first when one is given.
void importCommand(QWidget* owner, const QString& path = QString());
} // namespace imports
