// The classification window both twins share, and the two descriptors.
#include "entries/classification_window.h"

#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/busy_cursor.h"
#include "ui/context_menu.h"
#include "ui/dashboard.h"
#include "ui/guard.h"
#include "ui/window_style.h"
#include "ui_classification_window.h"

#include <QMenu>

namespace entries {

namespace {

// The delete buttons refresh the dashboard whatever happens, a database error included.
struct RefreshOnExit {
    // The type cannot be copied, so each scope that holds one triggers exactly one refresh. The
    // refresh runs in the destructor, so it happens on every early return and during unwinding
    // from an exception.
    RefreshOnExit() = default;
    RefreshOnExit(const RefreshOnExit&) = delete;
    RefreshOnExit& operator=(const RefreshOnExit&) = delete;
    ~RefreshOnExit() { ui::triggerDashboardRefresh(); }
};

// The shared data module's connection is fetched again on every call rather than kept in the
// window.
QSqlDatabase ledger() {
    return store::dmod1->con1();
}

} // namespace

// The descriptor is built once, at the first call, and returned by reference afterwards. The
// designated initializers must follow the order in which ClassificationKind declares its members.
const ClassificationKind& incomeClassification() {
    static const ClassificationKind k{
        .tables = incomeTables(),
        .objectName = QStringLiteral("SRCLASSfrm"),
        .caption = QStringLiteral("收入分类管理"),
        .addCategoryButton = QStringLiteral("添加收入项目(大类别)"),
        .addSubcategoryButton = QStringLiteral("添加收入名称(小类别)"),
        .addCategoryCaption = QStringLiteral("添加收入项目"),
        .addCategoryPrompt = QStringLiteral("请输入\"收入项目\"：      "),
        .categoryTakenOnAdd = QStringLiteral("该\"收入项目\"已存在，请重新输入！"),
        .noCategoryToRename = QStringLiteral("请选择要修改的\"收入项目\"！"),
        .renameCategoryCaption = QStringLiteral("修改收入项目"),
        .renameCategoryPrompt = QStringLiteral("请输入新的\"收入项目\"：      "),
        .categoryTakenOnRename = QStringLiteral("该\"收入项目\"已存在，请重新输入！"),
        .noCategoryToDelete = QStringLiteral("请选择要删除的\"收入项目\""),
        .categoryInUse = QStringLiteral("该\"收入项目\"下面有收入记录，不能删除！"),
        .deleteCategoryTitle = QStringLiteral("删除收入项目"),
        .deleteCategoryQuestion = QStringLiteral("你确定要删除该\"收入项目\"及其所包含的所有\"收入名称\"？"),
        .noCategoryForSubcategory = QStringLiteral("请先选择\"收入项目\""),
        .addSubcategoryCaption = QStringLiteral("添加收入名称"),
        .addSubcategoryPrompt = QStringLiteral("请输入\"收入名称\"：      "),
        .subcategoryTakenOnAdd = QStringLiteral("同一\"收入项目\"下不能有相同的\"收入名称\"！"),
        .noSubcategoryToRename = QStringLiteral("请选择要修改的\"收入名称\"！"),
        .renameSubcategoryCaption = QStringLiteral("修改收入名称"),
        .renameSubcategoryPrompt = QStringLiteral("请输入新的\"收入名称\"：      "),
        .subcategoryTakenOnRename = QStringLiteral("同一\"收入项目\"下不能有相同的\"收入名称\"！"),
        .subcategoryTakenOnRenameIcon = ui::Icon::None,
        .noSubcategoryToDelete = QStringLiteral("请选择要删除的\"收入名称\"！"),
        .subcategoryInUse = QStringLiteral("该\"收入名称\"下面有收入记录，不能删除！"),
        .deleteSubcategoryTitle = QStringLiteral("删除收入名称"),
        .deleteSubcategoryQuestion = QStringLiteral("你确定要删除该\"收入名称\"？"),
    };
    return k;
}

// This differs from the income descriptor in its tables, texts and one icon: a duplicate
// Subcategory rename is reported here with the warning icon, where the income side shows none.
const ClassificationKind& expenseClassification() {
    static const ClassificationKind k{
        .tables = expenseTables(),
        .objectName = QStringLiteral("zcclassfrm"),
        .caption = QStringLiteral("支出分类管理"),
        .addCategoryButton = QStringLiteral("添加支出项目(大类别)"),
        .addSubcategoryButton = QStringLiteral("添加支出名称(小类别)"),
        .addCategoryCaption = QStringLiteral("添加支出项目"),
        .addCategoryPrompt = QStringLiteral("请输入\"支出项目\"：        "),
        .categoryTakenOnAdd = QStringLiteral("该\"支出项目\"已存在，请重新输入!"),
        .noCategoryToRename = QStringLiteral("请选择要修改的\"支出项目\"！"),
        .renameCategoryCaption = QStringLiteral("修改支出项目"),
        .renameCategoryPrompt = QStringLiteral("请输入新的\"支出项目\"：       "),
        .categoryTakenOnRename = QStringLiteral("该\"支出项目\"已存在，请重新输入！"),
        .noCategoryToDelete = QStringLiteral("请选择要删除的\"支出项目\"！    "),
        .categoryInUse = QStringLiteral("该\"支出项目\"下面有支出记录，不能删除！"),
        .deleteCategoryTitle = QStringLiteral("删除支出项目"),
        .deleteCategoryQuestion = QStringLiteral("你确定要删除该\"支出项目\"及其包含的所以\"支出名称\"？"),
        .noCategoryForSubcategory = QStringLiteral("请先选择\"支出项目\"！"),
        .addSubcategoryCaption = QStringLiteral("添加支出名称"),
        .addSubcategoryPrompt = QStringLiteral("请输入\"支出名称\"：      "),
        .subcategoryTakenOnAdd = QStringLiteral("同一\"支出项目\"下不能有相同的\"支出名称\"！"),
        .noSubcategoryToRename = QStringLiteral("请选择要修改的\"支出名称\"！"),
        .renameSubcategoryCaption = QStringLiteral("修改支出名称"),
        .renameSubcategoryPrompt = QStringLiteral("请输入新的\"支出名称\"：      "),
        .subcategoryTakenOnRename = QStringLiteral("同一\"支出项目\"下不能有相同的\"支出名称\"！"),
        .subcategoryTakenOnRenameIcon = ui::Icon::Warning,
        .noSubcategoryToDelete = QStringLiteral("请选择要删除的\"支出名称\"!"),
        .subcategoryInUse = QStringLiteral("该\"支出名称\"下面有支出记录，不能删除！"),
        .deleteSubcategoryTitle = QStringLiteral("删除支出名称"),
        .deleteSubcategoryQuestion = QStringLiteral("你确定要删除该\"支出名称\"？"),
    };
    return k;
}

// Every signal is connected before FormCreate fills the lists, so the first selection already
// reaches the handlers' guards and flags.
ClassificationWindow::ClassificationWindow(const ClassificationKind& kind, QWidget* owner)
    : QDialog(owner), kind(kind), form(std::make_unique<Ui::ClassificationForm>()) {
    form->setupUi(this);
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    form->btn1->setText(kind.addCategoryButton);
    form->btn4->setText(kind.addSubcategoryButton);
    // The lists carry no caption of their own; a screen reader names them after what they hold.
    form->lst1->setAccessibleName(kind.tables.category);
    form->lst2->setAccessibleName(kind.tables.subcategory);
    ui::applyStandardStyle(this);

    // The menu's action closes the window through N1Click.
    N1 = ui::closeWindowMenu(this, QStringLiteral("pm2"), &pm2);
    connect(N1, &QAction::triggered, this, ui::guarded([this] { N1Click(); }));

    // A click on the selected Category shows its Subcategories again (after an add cleared them);
    // a move by the keys shows the new one's.
    connect(form->lst1, &QListWidget::itemClicked, this, ui::guarded([this] { lst1Click(); }));
    // currentRowChanged also fires on clear, addItems and setCurrentRow. The selecting flag
    // filters those out, so only a move made by the user refills the Subcategories.
    connect(form->lst1, &QListWidget::currentRowChanged, this, ui::guarded([this] {
                if (!selecting) lst1Click();
            }));
    // A double-click in either list opens the matching rename.
    connect(form->lst1, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { btn2Click(); }));
    connect(form->lst2, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { btn5Click(); }));
    connect(form->btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    connect(form->btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    connect(form->btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    connect(form->btn4, &QPushButton::clicked, this, ui::guarded([this] { btn4Click(); }));
    connect(form->btn5, &QPushButton::clicked, this, ui::guarded([this] { btn5Click(); }));
    connect(form->btn6, &QPushButton::clicked, this, ui::guarded([this] { btn6Click(); }));
    FormCreate();
}

ClassificationWindow::~ClassificationWindow() = default;

// Because selectRow suppresses the row-change handler, the first Category's Subcategories are
// filled here explicitly. On an empty classification both lists stay empty.
void ClassificationWindow::FormCreate() {
    refillCategories();
    if (form->lst1->count() == 0) return;
    selectRow(form->lst1, 0);
    refillSubcategories(form->lst1->item(0)->text());
    selectRow(form->lst2, 0);
}

// The row is taken from the selection, not the current row. With nothing selected, the Subcategory
// list is cleared so it never shows another Category's names.
void ClassificationWindow::lst1Click() {
    const int row = selectedRow(form->lst1);
    if (row < 0) {
        form->lst2->clear();
        return;
    }
    refillSubcategories(form->lst1->item(row)->text());
    selectRow(form->lst2, 0);
}

// A cancelled prompt returns the empty prefill and ends the click here. A duplicate is warned
// about and the list is still refilled. Categories come back in rowid order, so the last row is
// the newest Category; its Subcategory list is left empty until it is clicked.
void ClassificationWindow::btn1Click() {
    const QString name = store::trimmedText(ask(kind.addCategoryCaption, kind.addCategoryPrompt, QString()));
    if (name.isEmpty()) return;
    if (addCategory(ledger(), kind.tables, name) == ClassOutcome::Duplicate)
        ui::warn(kind.categoryTakenOnAdd);
    refillCategories();
    selectRow(form->lst1, form->lst1->count() - 1);
    form->lst2->clear();
}

// A cancelled prompt returns oldName, so it ends the click just like an unchanged answer. A
// Missing outcome shows nothing and simply refills the list.
void ClassificationWindow::btn2Click() {
    const int row = selectedRow(form->lst1);
    if (row < 0) return ui::warn(kind.noCategoryToRename);
    const QString oldName = form->lst1->item(row)->text();
    const QString answer = ask(kind.renameCategoryCaption, kind.renameCategoryPrompt, oldName);
    const QString name = store::trimmedText(answer);
    // The old name padded with blanks goes on, and is refused as taken.
    if (name.isEmpty() || answer == oldName) return;
    // The outcome is declared outside the block so that the busy cursor's scope ends before any
    // warning appears.
    ClassOutcome outcome;
    {
        // The new name is carried into every entry filed under the Category: seconds on a large ledger.
        ui::BusyCursor busy;
        outcome = renameCategory(ledger(), kind.tables, oldName, name);
    }
    if (outcome == ClassOutcome::Duplicate) ui::warn(kind.categoryTakenOnRename);
    refillCategories();
    // A rename keeps the row's rowid, so the same row still holds the renamed Category.
    selectRow(form->lst1, row);
}

// The usage check before the question spares the user a confirmation that would be refused.
// deleteCategory checks again inside its own transaction, in case an entry was added in between.
void ClassificationWindow::btn3Click() {
    // Declared first so that every return below, warnings included, refreshes the dashboard.
    const RefreshOnExit refresh;
    const int row = selectedRow(form->lst1);
    if (row < 0) return ui::warn(kind.noCategoryToDelete);
    const QString name = form->lst1->item(row)->text();
    if (categoryInUse(ledger(), kind.tables, name)) return ui::warn(kind.categoryInUse);
    if (!ui::dialogs().confirm(kind.deleteCategoryTitle, kind.deleteCategoryQuestion, ui::Icon::Question))
        return;
    if (deleteCategory(ledger(), kind.tables, name) == ClassOutcome::InUse)
        return ui::warn(kind.categoryInUse);
    refillCategories();
    selectRow(form->lst1, form->lst1->count() - 1);
    form->lst2->clear();
    // After the last Category is deleted nothing is selected, and the Subcategory list stays
    // cleared.
    const int selected = selectedRow(form->lst1);
    if (selected < 0) return;
    refillSubcategories(form->lst1->item(selected)->text());
    selectRow(form->lst2, 0);
}

// A duplicate still refills the list and selects the last row, which is the newest Subcategory in
// rowid order.
void ClassificationWindow::btn4Click() {
    const int row = selectedRow(form->lst1);
    if (row < 0) return ui::warn(kind.noCategoryForSubcategory);
    const QString category = form->lst1->item(row)->text();
    const QString name =
        store::trimmedText(ask(kind.addSubcategoryCaption, kind.addSubcategoryPrompt, QString()));
    if (name.isEmpty()) return;
    if (addSubcategory(ledger(), kind.tables, category, name) == ClassOutcome::Duplicate)
        ui::warn(kind.subcategoryTakenOnAdd);
    refillSubcategories(category);
    selectRow(form->lst2, form->lst2->count() - 1);
}

// With no Category selected, category is empty and renameSubcategory finds no such pair, so the
// outcome is Missing and nothing is written. A duplicate is reported with the descriptor's own
// icon instead of through warn.
void ClassificationWindow::btn5Click() {
    const int row = selectedRow(form->lst2);
    if (row < 0) return ui::warn(kind.noSubcategoryToRename);
    const QString oldName = form->lst2->item(row)->text();
    const int categoryRow = selectedRow(form->lst1);
    const QString category = categoryRow < 0 ? QString() : form->lst1->item(categoryRow)->text();
    const QString answer = ask(kind.renameSubcategoryCaption, kind.renameSubcategoryPrompt, oldName);
    const QString name = store::trimmedText(answer);
    if (name.isEmpty() || answer == oldName) return;
    ClassOutcome outcome;
    {
        ui::BusyCursor busy;
        outcome = renameSubcategory(ledger(), kind.tables, category, oldName, name);
    }
    if (outcome == ClassOutcome::Duplicate)
        ui::dialogs().message(ui::ownTitle(), kind.subcategoryTakenOnRename,
                              kind.subcategoryTakenOnRenameIcon);
    refillSubcategories(category);
    selectRow(form->lst2, row);
}

// Follows the same order as the Category delete: refresh guard, selection, usage check,
// confirmation, then a delete that checks usage again.
void ClassificationWindow::btn6Click() {
    const RefreshOnExit refresh;
    const int row = selectedRow(form->lst2);
    if (row < 0) return ui::warn(kind.noSubcategoryToDelete);
    const QString name = form->lst2->item(row)->text();
    const int categoryRow = selectedRow(form->lst1);
    const QString category = categoryRow < 0 ? QString() : form->lst1->item(categoryRow)->text();
    if (subcategoryInUse(ledger(), kind.tables, category, name)) return ui::warn(kind.subcategoryInUse);
    if (!ui::dialogs().confirm(kind.deleteSubcategoryTitle, kind.deleteSubcategoryQuestion,
                               ui::Icon::Question))
        return;
    if (deleteSubcategory(ledger(), kind.tables, category, name) == ClassOutcome::InUse)
        return ui::warn(kind.subcategoryInUse);
    refillSubcategories(category);
    selectRow(form->lst2, form->lst2->count() - 1);
}

void ClassificationWindow::N1Click() {
    close();
}

// The flag stops the row changes caused by clear and addItems from calling lst1Click, which would
// otherwise refill the Subcategories from a stale selection.
void ClassificationWindow::refillCategories() {
    const QStringList names = categories(ledger(), kind.tables);
    selecting = true;
    form->lst1->clear();
    form->lst1->addItems(names);
    selecting = false;
}

// No flag is needed here because no row-change signal of the Subcategory list is connected.
void ClassificationWindow::refillSubcategories(const QString& category) {
    const QStringList names = subcategories(ledger(), kind.tables, category);
    form->lst2->clear();
    form->lst2->addItems(names);
}

// A row out of range becomes -1, which leaves nothing current. For example, count() - 1 on an
// empty list is -1.
void ClassificationWindow::selectRow(QListWidget* list, int row) {
    selecting = true;
    list->setCurrentRow(row >= 0 && row < list->count() ? row : -1);
    selecting = false;
}

int ClassificationWindow::selectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// A cancelled dialog gives back the prefill. For an add that is empty and for a rename it is the
// old name, and both make the caller stop without writing.
QString ClassificationWindow::ask(const QString& caption, const QString& prompt, const QString& value) const {
    return ui::dialogs().input(caption, prompt, value).value_or(value);
}

// The window lives on the stack for the length of the modal run and is destroyed when runModal
// returns.
void incomeClassificationCommand(QWidget* owner) {
    TSRCLASSfrm SRCLASSfrm(owner);
    ui::dialogs().runModal(SRCLASSfrm);
}

void expenseClassificationCommand(QWidget* owner) {
    Tzcclassfrm zcclassfrm(owner);
    ui::dialogs().runModal(zcclassfrm);
}

} // namespace entries

// The two named windows differ only in the descriptor they pass to ClassificationWindow.
TSRCLASSfrm::TSRCLASSfrm(QWidget* owner) : ClassificationWindow(entries::incomeClassification(), owner) {}

Tzcclassfrm::Tzcclassfrm(QWidget* owner) : ClassificationWindow(entries::expenseClassification(), owner) {}
