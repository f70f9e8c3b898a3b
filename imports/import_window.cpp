// The import window and the commands that open it.
#include "imports/import_window.h"

#include "accounts/account_ops.h"
#include "entries/entry_ops.h"
#include "store/db.h"
#include "store/dmod1.h"
#include "store/ledger.h"
#include "ui/busy_cursor.h"
#include "ui/dashboard.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/window_style.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using store::Money;

namespace imports {

namespace {

// Every read and write in this window goes through this one connection. That way makePreview,
// refreshPreview, book and undoLatestImport all see the same ledger, including what an earlier
// import or undo in the same session wrote.
QSqlDatabase ledger() {
    return store::dmod1->con1();
}

// The notes column: why a row books nothing, what it refunds, what it looks like, what it would do
// to its account.
QString noteOf(const Preview& p, const PreviewRow& r) {
    // The checks run from most to least urgent and the first match wins, so each row shows one
    // note. The order is overdraw, missing account, skip reason, possible duplicate, then what a
    // refund offsets. A row that is both skipped and a possible duplicate shows only its skip
    // reason.
    if (r.overdraw)
        return QStringLiteral("余额不足：%1将为 %2").arg(r.overdrawAccount, r.overdraw->text());
    // Only rows that book need accounts. A transfer needs both sides, and when both are empty the
    // paying side is asked for first.
    if (r.books() && (r.account.isEmpty() || (r.kind == Kind::Transfer && r.account2.isEmpty())))
        return r.account.isEmpty() ? QStringLiteral("请选择账户") : QStringLiteral("请选择转入账户");
    if (r.effectiveKind() == Kind::Skip) return skipText(r.skipWhy());
    // This is reached only by rows that are not skipped. link decides whether the note says the
    // row joins the hand-typed entry or is booked anyway.
    if (r.duplicateOf)
        return (r.link ? QStringLiteral("可能重复，关联：") : QStringLiteral("可能重复，仍然导入：")) + r.duplicateText;
    // A refund offsets a payment in this bill when refundRow is set, else a payment an earlier
    // import booked when refundEntry is set. With neither, it is booked as income.
    if (r.kind == Kind::Refund) {
        if (r.refundRow >= 0) return QStringLiteral("冲减本账单的付款");
        if (r.refundEntry) return QStringLiteral("冲减已导入的付款");
        return QStringLiteral("记为收入");
    }
    (void)p;
    // Expense, income and transfer rows that need no attention get an empty note.
    return {};
}

// Asks for a ZIP's password with its characters hidden; nothing when the user cancels.
std::optional<QString> askPassword(QWidget* owner, const QString& prompt) {
    // The dialog lives on the stack, and the layout makes it the parent of the line edit. So the
    // edit still exists when its text is read after runModal returns.
    QDialog mmfrm(owner);
    mmfrm.setObjectName(QStringLiteral("mmfrm"));
    mmfrm.setWindowTitle(ui::ownTitle());
    auto* v = new QVBoxLayout(&mmfrm);
    auto* label = new QLabel(prompt);
    label->setWordWrap(true);
    auto* edt = new QLineEdit;
    edt->setObjectName(QStringLiteral("edt1"));
    edt->setEchoMode(QLineEdit::Password);
    label->setBuddy(edt);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &mmfrm, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &mmfrm, &QDialog::reject);
    v->addWidget(label);
    v->addWidget(edt);
    v->addWidget(buttons);
    ui::applyStandardStyle(&mmfrm);
    // Any result but Accepted counts as cancel and yields nullopt. An accepted empty field yields
    // an empty string, which the caller treats as a password to try, not as a cancel.
    if (ui::dialogs().runModal(mmfrm) != QDialog::Accepted) return std::nullopt;
    return edt->text();
}

} // namespace

// The preview rows as the grid shows them.
class PreviewModel : public QAbstractTableModel {
public:
    // The model keeps a pointer to the window's preview, not a copy. The preview must outlive the
    // model, and edits to it appear only after changed() or reset().
    explicit PreviewModel(const Preview* preview, QObject* parent) : QAbstractTableModel(parent), p_(preview) {}
    // The column order must match the header titles below and the width table in FormCreate.
    // Columns is the count, eleven.
    enum Column { KindCol, NoteCol, CategoryCol, SubcategoryCol, AccountCol, Account2Col, DateCol, AmountCol,
                  CounterpartyCol, GoodsCol, OrderCol, Columns };
    // The table is flat: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(p_->rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Vertical headers and roles other than display fall through to the base class.
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
        static const QStringList titles{QStringLiteral("处理"), QStringLiteral("说明"), QStringLiteral("项目"),
                                        QStringLiteral("名称"), QStringLiteral("账户"), QStringLiteral("转入账户"),
                                        QStringLiteral("日期"), QStringLiteral("金额"), QStringLiteral("交易对方"),
                                        QStringLiteral("商品"), QStringLiteral("订单号")};
        // value() gives an empty string for a section past the list.
        return titles.value(section);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // View rows map straight onto preview rows, because the grid neither sorts nor filters.
        const PreviewRow& r = p_->rows[size_t(index.row())];
        // The held marks are folded in here. An 已导入 or 同一账户 row displays and colours as skipped
        // whatever kind the user gave it.
        const Kind k = r.effectiveKind();
        if (role == Qt::DisplayRole) {
            bool income = false;
            // Only rows that will get an entry with a classification show one. These are expenses,
            // incomes, and refunds that offset no payment and so are booked as income. Linked rows
            // book nothing of their own. A refund with refundRow 3 shows blank category cells.
            const bool classifiedRow = (k == Kind::Expense || k == Kind::Income ||
                                        (k == Kind::Refund && r.refundRow < 0 && !r.refundEntry)) &&
                                       !r.linked();
            (void)income;
            switch (index.column()) {
            // A linked row shows 关联 in place of its kind.
            case KindCol: return r.linked() ? QStringLiteral("关联") : kindText(k);
            case NoteCol: return noteOf(*p_, r);
            case CategoryCol:
                // The （新） suffix marks a classification that refreshPreview did not find in the
                // ledger.
                return classifiedRow ? r.category + (r.newCategory ? QStringLiteral("（新）") : QString()) : QString();
            case SubcategoryCol:
                return classifiedRow ? r.subcategory + (r.newSubcategory ? QStringLiteral("（新）") : QString())
                                     : QString();
            // Skipped rows show no account. The second account shows only for transfers, so a
            // leftover account2 on another kind stays hidden.
            case AccountCol: return k == Kind::Skip ? QString() : r.account;
            case Account2Col: return k == Kind::Transfer ? r.account2 : QString();
            case DateCol: return r.date.toString(QStringLiteral("yyyy/M/d"));
            case AmountCol: return r.amount.text();
            case CounterpartyCol: return r.counterparty;
            case GoodsCol: return r.goods;
            case OrderCol: return r.order;
            default: return {};
            }
        }
        // Amounts are right-aligned so the digits line up.
        if (role == Qt::TextAlignmentRole && index.column() == AmountCol)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The overdraw colour takes precedence over the grey of skipped or linked rows.
        if (role == Qt::ForegroundRole) {
            if (r.overdraw) return QColor(Qt::red);
            if (k == Kind::Skip || r.linked()) return QColor(Qt::gray);
        }
        // The overdraw background comes before the duplicate background. A duplicate that is
        // skipped gets neither.
        if (role == Qt::BackgroundRole) {
            if (r.overdraw) return QColor(0xff, 0xe4, 0xe1);
            if (r.duplicateOf && k != Kind::Skip) return QColor(0xff, 0xf5, 0xcc);
        }
        return {};
    }
    // A new bill resets the grid; a change to its rows keeps the user's selection, so that several
    // changes can be made to the same rows one after the other.
    void changed() {
        // shown_ is the row count the view last learnt about.
        const int rows = int(p_->rows.size());
        // Rows are never inserted or removed through begin/endInsertRows, so a different count
        // needs a full reset. An equal count means only values changed, and one dataChanged over
        // the whole grid keeps the selection.
        if (rows != shown_) {
            beginResetModel();
            shown_ = rows;
            endResetModel();
        } else if (rows > 0) {
            emit dataChanged(index(0, 0), index(rows - 1, Columns - 1));
        }
    }
    // Unlike changed(), this always resets. A new bill with the same row count as the last one
    // therefore still drops the old selection.
    void reset() {
        beginResetModel();
        shown_ = int(p_->rows.size());
        endResetModel();
    }

private:
    // This is the window's preview_ member, so it lives exactly as long as the window.
    const Preview* p_;
    // It starts at 0, matching an empty preview, until reset() or changed() records the real
    // count.
    int shown_ = 0;
};

} // namespace imports

using namespace imports;

// The whole window, both tabs and all connections, is built in FormCreate.
Tdrzdfrm::Tdrzdfrm(QWidget* owner) : QDialog(owner) {
    FormCreate();
}

Tdrzdfrm::~Tdrzdfrm() = default;

void Tdrzdfrm::FormCreate() {
    setObjectName(QStringLiteral("drzdfrm"));
    setWindowTitle(QStringLiteral("导入账单"));
    // The whole dialog accepts drops. dragEnterEvent lets only local files through, and dropEvent
    // opens the first one.
    setAcceptDrops(true);
    auto* outer = new QVBoxLayout(this);
    tab1 = new QTabWidget(this);
    tab1->setObjectName(QStringLiteral("tab1"));
    outer->addWidget(tab1);

    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* file = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("账单文件："));
    edt1 = new QLineEdit;
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setPlaceholderText(QStringLiteral("输入或粘贴账单文件的路径后按回车，也可以把文件拖到这里"));
    fileLabel->setBuddy(edt1);
    btn1 = new QPushButton(QStringLiteral("选择文件…"));
    btn1->setObjectName(QStringLiteral("btn1"));
    file->addWidget(fileLabel);
    file->addWidget(edt1, 1);
    file->addWidget(btn1);
    v->addLayout(file);

    auto* top = new QHBoxLayout;
    auto* accountsBox = new QGridLayout;
    auto* billLabel = new QLabel(QStringLiteral("账单账户："));
    cbb1 = new QComboBox;
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setMinimumWidth(160);
    billLabel->setBuddy(cbb1);
    lbl1 = new QLabel(QStringLiteral("尚未读入账单。"));
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setWordWrap(true);
    accountsBox->addWidget(billLabel, 0, 0);
    accountsBox->addWidget(cbb1, 0, 1);
    accountsBox->addWidget(lbl1, 1, 0, 1, 2);
    accountsBox->setRowStretch(2, 1);
    top->addLayout(accountsBox);
    // The table has two columns: the bill's payment method and a combo box for its account.
    // fillMethods fills it from preview_.methods.
    tbl1 = new QTableWidget(0, 2);
    tbl1->setObjectName(QStringLiteral("tbl1"));
    tbl1->setAccessibleName(QStringLiteral("付款方式对应的账户"));
    tbl1->setHorizontalHeaderLabels({QStringLiteral("付款方式"), QStringLiteral("记到账户")});
    tbl1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tbl1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tbl1->verticalHeader()->hide();
    tbl1->setFixedHeight(108);
    // Cells are never edited in place. Mappings change only through the combo boxes placed in the
    // cells.
    tbl1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(tbl1, 1);
    v->addLayout(top);

    grd1 = new QTableView;
    grd1->setObjectName(QStringLiteral("grd1"));
    grd1->setAccessibleName(QStringLiteral("预览"));
    // The model gets the address of preview_, so every later assignment to preview_ is seen
    // through it.
    model_ = new PreviewModel(&preview_, this);
    grd1->setModel(model_);
    // Whole-row, extended selection lets each button in the change bar apply to several rows at
    // once through selectedRows().
    grd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd1->verticalHeader()->setDefaultSectionSize(22);
    grd1->verticalHeader()->hide();
    // There is one width per column, in Column order. The loop indexes this array up to Columns,
    // so the two counts must stay equal.
    const int widths[] = {44, 210, 96, 80, 100, 90, 80, 80, 130, 170, 170};
    for (int c = 0; c < PreviewModel::Columns; ++c)
        grd1->setColumnWidth(c, widths[c]);
    v->addWidget(grd1, 1);
    lbl2 = new QLabel;
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl2->setFrameShape(QFrame::StyledPanel);
    v->addWidget(lbl2);

    auto* change = new QHBoxLayout;
    cbb2 = new QComboBox;
    cbb2->setObjectName(QStringLiteral("cbb2"));
    cbb2->setAccessibleName(QStringLiteral("处理"));
    // Each item carries its Kind as an int, which btn2Click casts back.
    for (const Kind k : {Kind::Expense, Kind::Income, Kind::Transfer, Kind::Refund, Kind::Skip})
        cbb2->addItem(kindText(k), int(k));
    btn2 = new QPushButton(QStringLiteral("改处理"));
    btn2->setObjectName(QStringLiteral("btn2"));
    cbb3 = new QComboBox;
    cbb3->setObjectName(QStringLiteral("cbb3"));
    cbb3->setAccessibleName(QStringLiteral("项目"));
    // Both boxes are editable so new classifications can be typed. refreshPreview then marks them
    // （新）.
    cbb3->setEditable(true);
    cbb3->setMinimumWidth(100);
    cbb4 = new QComboBox;
    cbb4->setObjectName(QStringLiteral("cbb4"));
    cbb4->setAccessibleName(QStringLiteral("名称"));
    cbb4->setEditable(true);
    cbb4->setMinimumWidth(100);
    btn3 = new QPushButton(QStringLiteral("改分类"));
    btn3->setObjectName(QStringLiteral("btn3"));
    cbb5 = new QComboBox;
    cbb5->setObjectName(QStringLiteral("cbb5"));
    cbb5->setAccessibleName(QStringLiteral("账户"));
    cbb5->setMinimumWidth(120);
    btn4 = new QPushButton(QStringLiteral("改账户"));
    btn4->setObjectName(QStringLiteral("btn4"));
    btn5 = new QPushButton(QStringLiteral("改转入账户"));
    btn5->setObjectName(QStringLiteral("btn5"));
    btn6 = new QPushButton(QStringLiteral("关联/仍然导入"));
    btn6->setObjectName(QStringLiteral("btn6"));
    btn6->setToolTip(QStringLiteral("可能重复的记录：关联手工记的那笔（不再记账），或仍然导入"));
    auto* selLabel = new QLabel(QStringLiteral("选中的行："));
    change->addWidget(selLabel);
    change->addWidget(cbb2);
    change->addWidget(btn2);
    change->addSpacing(10);
    change->addWidget(cbb3);
    change->addWidget(cbb4);
    change->addWidget(btn3);
    change->addSpacing(10);
    change->addWidget(cbb5);
    change->addWidget(btn4);
    change->addWidget(btn5);
    change->addSpacing(10);
    change->addWidget(btn6);
    change->addStretch(1);
    v->addLayout(change);

    auto* bottom = new QHBoxLayout;
    pgb1 = new QProgressBar;
    pgb1->setObjectName(QStringLiteral("pgb1"));
    pgb1->setAccessibleName(QStringLiteral("进度"));
    // The progress bar is shown only while book or undoLatestImport runs.
    pgb1->setVisible(false);
    btn7 = new QPushButton(QStringLiteral("导入"));
    btn7->setObjectName(QStringLiteral("btn7"));
    // The button stays disabled until refresh() finds rows with no overdraw and no missing
    // account.
    btn7->setEnabled(false);
    btn8 = new QPushButton(QStringLiteral("关闭"));
    btn8->setObjectName(QStringLiteral("btn8"));
    bottom->addWidget(pgb1, 1);
    bottom->addStretch(0);
    bottom->addWidget(btn7);
    bottom->addWidget(btn8);
    v->addLayout(bottom);
    tab1->addTab(page, QStringLiteral("预览"));

    auto* hist = new QWidget;
    auto* hv = new QVBoxLayout(hist);
    // There are seven columns, matching the seven cells fillHistory writes per import.
    tbl2 = new QTableWidget(0, 7);
    tbl2->setObjectName(QStringLiteral("tbl2"));
    tbl2->setAccessibleName(QStringLiteral("导入记录"));
    tbl2->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("来源"), QStringLiteral("文件"),
                                     QStringLiteral("支出"), QStringLiteral("收入"), QStringLiteral("转账"),
                                     QStringLiteral("退款")});
    tbl2->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tbl2->setColumnWidth(0, 150);
    for (int c = 3; c < 7; ++c)
        tbl2->setColumnWidth(c, 130);
    tbl2->verticalHeader()->hide();
    tbl2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl2->setSelectionBehavior(QAbstractItemView::SelectRows);
    hv->addWidget(tbl2, 1);
    auto* hb = new QHBoxLayout;
    auto* histNote = new QLabel(QStringLiteral("只能撤销最近的一次导入；撤销后它的各笔记录都不再存在，可以重新导入。"));
    btn9 = new QPushButton(QStringLiteral("撤销导入"));
    btn9->setObjectName(QStringLiteral("btn9"));
    hb->addWidget(histNote, 1);
    hb->addWidget(btn9);
    hv->addLayout(hb);
    tab1->addTab(hist, QStringLiteral("导入记录"));

    connect(edt1, &QLineEdit::returnPressed, this, ui::guarded([this] { edt1Enter(); }));
    connect(btn1, &QPushButton::clicked, this, ui::guarded([this] { btn1Click(); }));
    // activated fires only on the user's own choice. The programmatic setCurrentIndex calls in
    // showBill and FormCreate do not reach cbb1Change through it.
    connect(cbb1, &QComboBox::activated, this, ui::guarded([this] { cbb1Change(); }));
    connect(btn2, &QPushButton::clicked, this, ui::guarded([this] { btn2Click(); }));
    // currentTextChanged also fires while typing and on programmatic changes, so the subcategory
    // list follows every category edit.
    connect(cbb3, &QComboBox::currentTextChanged, this, ui::guarded([this] { cbb3Change(); }));
    connect(btn3, &QPushButton::clicked, this, ui::guarded([this] { btn3Click(); }));
    // btn4 and btn5 share one handler. The flag chooses whether the paying or the receiving
    // account of the selected rows changes.
    connect(btn4, &QPushButton::clicked, this, ui::guarded([this] { btn4Click(false); }));
    connect(btn5, &QPushButton::clicked, this, ui::guarded([this] { btn4Click(true); }));
    connect(btn6, &QPushButton::clicked, this, ui::guarded([this] { btn6Click(); }));
    connect(btn7, &QPushButton::clicked, this, ui::guarded([this] { btn7Click(); }));
    connect(btn8, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn9, &QPushButton::clicked, this, ui::guarded([this] { btn9Click(); }));

    // Account names are read once when the window opens. Accounts created while it is open do not
    // appear in cbb1, cbb5 or the method boxes built later from this list.
    const QStringList names = accounts::accountNames(ledger());
    cbb1->addItems(names);
    cbb5->addItems(names);
    // No bill account is selected until a bill is read. showBill then selects the proposed one.
    cbb1->setCurrentIndex(-1);
    // cbb3 lists only expense categories, while cbb3Change offers subcategories of both kinds.
    const QStringList cats = entries::categories(ledger(), entries::Kind::Expense);
    cbb3->addItems(cats);
    fillHistory();
    lbl2->setText(QStringLiteral("没有要导入的记录。"));
    resize(1180, 660);
    ui::applyStandardStyle(this);
}

void Tdrzdfrm::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag whose first URL is a local file is accepted. Anything else is ignored, so no
    // drop is offered.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().value(0).isLocalFile()) event->acceptProposedAction();
}

void Tdrzdfrm::dropEvent(QDropEvent* event) {
    // Only the first dropped file is used.
    const QString path = event->mimeData()->urls().value(0).toLocalFile();
    event->acceptProposedAction();
    // The lambda is wrapped and called at once, so a drop goes through the same ui::guarded
    // wrapper as the buttons.
    ui::guarded([this, path] {
        edt1->setText(QDir::toNativeSeparators(path));
        openFile(path);
    })();
}

void Tdrzdfrm::edt1Enter() {
    // Every double quote is removed, so a path pasted inside quotes still opens.
    const QString path = store::trimmedText(edt1->text()).remove(QLatin1Char('"'));
    if (path.isEmpty()) return;
    openFile(path);
}

void Tdrzdfrm::btn1Click() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择账单文件"), QString(),
                                                      QStringLiteral("账单 (*.csv *.xlsx *.zip);;所有文件 (*)"));
    if (path.isEmpty()) return;
    edt1->setText(QDir::toNativeSeparators(path));
    openFile(path);
}

// The file is read once. Each password attempt reparses the same bytes, so the file is not opened
// again.
bool Tdrzdfrm::openFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::warn(QStringLiteral("无法打开文件“%1”。").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QString password;
    ReadResult read;
    for (;;) {
        {
            // The busy cursor is scoped to the read so it is gone before the password dialog
            // appears.
            ui::BusyCursor busy;
            read = readBill(bytes, password);
        }
        // The loop repeats only while the reader asks for a password or rejects the one given. Any
        // other status, good or bad, ends it.
        if (read.status != ReadStatus::NeedsPassword && read.status != ReadStatus::WrongPassword) break;
        const QString prompt = read.status == ReadStatus::WrongPassword
                                   ? QStringLiteral("密码不对，请重新输入解压密码：")
                                   : QStringLiteral("这个压缩包有密码，请输入解压密码（支付宝或微信发来的消息里）：");
        const std::optional<QString> answer = askPassword(this, prompt);
        // Cancelling leaves the current preview untouched.
        if (!answer) return false;
        password = *answer;
    }
    if (read.status != ReadStatus::Ok) {
        // The reader may give no message; a generic one is shown then.
        ui::warn(read.message.isEmpty() ? QStringLiteral("不是支付宝或微信支付的账单。") : read.message);
        return false;
    }
    // Only the file name is kept; it is what book records in the history.
    showBill(read.bill, QFileInfo(path).fileName());
    return true;
}

// The steps run in order. Rules asked for on the previous bill are dropped. The preview is built
// with an empty bill account so makePreview proposes one. The combo is set under filling_. The
// method table is rebuilt, and the model is reset before refresh() recomputes the derived marks.
void Tdrzdfrm::showBill(const Bill& bill, const QString& fileName, const Proposer& proposer) {
    fileName_ = fileName;
    rules_.clear();
    {
        ui::BusyCursor busy;
        preview_ = makePreview(ledger(), bill, QString(), proposer);
    }
    // The reader's layout text is preferred; without it the service name is shown, followed by the
    // row count.
    lbl1->setText(QStringLiteral("%1，%2 行。").arg(bill.layout.isEmpty() ? serviceName(bill.service) : bill.layout)
                      .arg(bill.rows.size()));
    filling_ = true;
    // findText gives -1 when the proposed account is empty or unknown, which leaves the box blank.
    cbb1->setCurrentIndex(cbb1->findText(preview_.billAccount));
    filling_ = false;
    fillMethods();
    model_->reset();
    refresh();
}

// The table is rebuilt from scratch, and setRowCount(0) deletes the old cell widgets. The entry
// under the empty key stands for the bill account itself and gets no row.
void Tdrzdfrm::fillMethods() {
    filling_ = true;
    tbl1->setRowCount(0);
    const QStringList names = accounts::accountNames(ledger());
    for (const auto& [method, account] : preview_.methods) {
        if (method.isEmpty()) continue;
        const int r = tbl1->rowCount();
        tbl1->insertRow(r);
        tbl1->setItem(r, 0, new QTableWidgetItem(method));
        auto* box = new QComboBox;
        box->setAccessibleName(QStringLiteral("%1记到账户").arg(method));
        box->addItems(names);
        // A method mapped to no known account shows a blank box.
        box->setCurrentIndex(box->findText(account));
        tbl1->setCellWidget(r, 1, box);
        const QString m = method;
        // The method is captured by value, and the box by pointer; the table owns the box until
        // the next rebuild.
        connect(box, &QComboBox::activated, this,
                ui::guarded([this, m, box] { tbl1Change(m, box->currentText()); }));
    }
    filling_ = false;
}

// Methods still mapped to the old bill account move with it, and other mappings stay. If the bill
// account changes from A to B, a method mapped to A now maps to B, while one mapped to a bank card
// keeps the card.
void Tdrzdfrm::cbb1Change() {
    // Changes are ignored while the combo is being set by code, and before any bill is read.
    if (filling_ || preview_.rows.empty()) return;
    const QString old = preview_.billAccount;
    preview_.billAccount = cbb1->currentText();
    // Methods that followed the bill account keep following it.
    for (auto& [method, account] : preview_.methods)
        if (account == old) account = preview_.billAccount;
    // applyMethods repoints the rows, fillMethods shows the moved mappings, and refresh recomputes
    // the derived marks.
    applyMethods(preview_);
    fillMethods();
    refresh();
}

void Tdrzdfrm::tbl1Change(const QString& method, const QString& account) {
    if (filling_) return;
    // This sets the one method's mapping. applyMethods then repoints the rows that use it, leaving
    // rows whose accounts the user set.
    preview_.methods[method] = account;
    applyMethods(preview_);
    refresh();
}

// The set removes duplicate rows and sorts them, so callers get ascending indexes. With no
// selection, the current row alone is used.
std::vector<int> Tdrzdfrm::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& i : grd1->selectionModel()->selectedRows())
        rows.insert(i.row());
    if (rows.empty() && grd1->currentIndex().isValid()) rows.insert(grd1->currentIndex().row());
    return {rows.begin(), rows.end()};
}

void Tdrzdfrm::btn2Click() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return ui::warn(QStringLiteral("请先在预览中选中要改的行。"));
    const Kind k = Kind(cbb2->currentData().toInt());
    for (const int i : rows) {
        PreviewRow& r = preview_.rows[size_t(i)];
        r.kind = k;
        // Choosing Skip records ByUser, and any other kind clears the reason. The held marks are
        // left to refreshPreview.
        r.skip = k == Kind::Skip ? SkipWhy::ByUser : SkipWhy::None;
        // A payment turned into a move still needs the account it went to: the user picks it.
        if (k != Kind::Transfer) r.account2.clear();
        // A row turned into a refund takes as its original order the order number up to its first
        // underscore. "123_9" gives "123"; an order with no underscore is used whole.
        if (k == Kind::Refund && r.refundOf.isEmpty()) r.refundOf = r.order.section(QLatin1Char('_'), 0, 0);
    }
    refresh();
}

void Tdrzdfrm::cbb3Change() {
    // A typed subcategory survives a category change. With nothing typed, 其他 is proposed.
    const QString keep = cbb4->currentText();
    cbb4->clear();
    // Subcategories of both kinds are offered, because the category may be an expense or an income
    // one.
    cbb4->addItems(entries::subcategories(ledger(), entries::Kind::Expense, cbb3->currentText()) +
                   entries::subcategories(ledger(), entries::Kind::Income, cbb3->currentText()));
    cbb4->setCurrentText(keep.isEmpty() ? QStringLiteral("其他") : keep);
}

void Tdrzdfrm::btn3Click() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return ui::warn(QStringLiteral("请先在预览中选中要改的行。"));
    const QString category = store::trimmedText(cbb3->currentText());
    const QString subcategory = store::trimmedText(cbb4->currentText());
    if (category.isEmpty() || subcategory.isEmpty()) {
        cbb3->setFocus();
        return ui::warn(QStringLiteral("请填写项目和名称。"));
    }
    for (const int i : rows) {
        preview_.rows[size_t(i)].category = category;
        preview_.rows[size_t(i)].subcategory = subcategory;
    }
    // The rule offer looks at the first selected row only, the lowest index. It is made only when
    // that row has a counterparty and is set as expense or income. Its kind also decides the
    // rule's income flag.
    const PreviewRow& first = preview_.rows[size_t(rows.front())];
    const QString word = first.counterparty;
    if (!word.isEmpty() && (first.kind == Kind::Expense || first.kind == Kind::Income)) {
        const std::optional<QString> answer = ui::dialogs().input(
            ui::ownTitle(),
            QStringLiteral("记住这个分类吗？交易对方或商品含下面文字的记录，以后导入时都归入“%1/%2”（不记住请取消）：")
                .arg(category, subcategory),
            word);
        // The user may edit the word. Cancel or a blank answer stores nothing, and rules wait in
        // rules_ until a successful import or a new bill.
        if (answer && !store::trimmedText(*answer).isEmpty())
            rules_.push_back({store::trimmedText(*answer), first.kind == Kind::Income, category, subcategory});
    }
    refresh();
}

void Tdrzdfrm::btn4Click(bool second) {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return ui::warn(QStringLiteral("请先在预览中选中要改的行。"));
    for (const int i : rows) {
        PreviewRow& r = preview_.rows[size_t(i)];
        (second ? r.account2 : r.account) = cbb5->currentText();
        // Marking the row keeps later method-mapping changes from overwriting this choice.
        r.accountChosen = true;
    }
    refresh();
}

void Tdrzdfrm::btn6Click() {
    bool any = false;
    // Only possible duplicates toggle between linking and importing anyway. Other selected rows
    // are passed over.
    for (const int i : selectedRows()) {
        PreviewRow& r = preview_.rows[size_t(i)];
        if (!r.duplicateOf) continue;
        r.link = !r.link;
        any = true;
    }
    if (!any) return ui::warn(QStringLiteral("选中的行里没有可能重复的记录。"));
    refresh();
}

// Events are processed without user input, so the bar repaints during a long step while clicks and
// keys still wait.
void Tdrzdfrm::progress(int done, int total) {
    pgb1->setRange(0, total);
    pgb1->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The derived marks are recomputed before anything reads them. The model, the totals, the overdraw
// count and the missing-account count all depend on them.
void Tdrzdfrm::refresh() {
    refreshPreview(ledger(), preview_);
    model_->changed();
    const Totals t = totals(preview_);
    auto part = [](const QString& name, const KindTotal& k) {
        return QStringLiteral("%1 %2 笔 %3").arg(name).arg(k.count).arg(k.sum.text());
    };
    QStringList parts{part(QStringLiteral("支出"), t.expense), part(QStringLiteral("收入"), t.income),
                      part(QStringLiteral("转账"), t.transfer), part(QStringLiteral("退款"), t.refund),
                      QStringLiteral("关联 %1 笔").arg(t.linked.count), QStringLiteral("跳过 %1 笔").arg(t.skip.count)};
    const int over = overdrawCount(preview_);
    // The label picks up the font tag as rich text, so the warning shows in red.
    if (over) parts << QStringLiteral("<font color=red>%1 笔会使账户余额不足，请跳过或改账户</font>").arg(over);
    // This is the same missing-account test noteOf uses, so the count matches the rows whose notes
    // ask for an account.
    const auto lacking = std::count_if(preview_.rows.begin(), preview_.rows.end(), [](const PreviewRow& r) {
        return r.books() && (r.account.isEmpty() || (r.kind == Kind::Transfer && r.account2.isEmpty()));
    });
    if (lacking) parts << QStringLiteral("<font color=red>%1 笔还没有账户</font>").arg(lacking);
    lbl2->setText(parts.join(QStringLiteral("；")));
    // Import is allowed only when there are rows, none would overdraw, and every booking row has
    // its accounts.
    btn7->setEnabled(!preview_.rows.empty() && over == 0 && lacking == 0);
}

void Tdrzdfrm::btn7Click() {
    if (preview_.rows.empty()) return;
    // A bill account is required even when every method maps elsewhere.
    if (preview_.billAccount.isEmpty()) {
        cbb1->setFocus();
        return ui::warn(QStringLiteral("请选择账单账户。"));
    }
    pgb1->setVisible(true);
    BookResult r;
    {
        ui::BusyCursor busy;
        // book writes in one transaction. On any outcome but Done the ledger is unchanged, so the
        // preview can be fixed and tried again.
        r = book(ledger(), preview_, fileName_, rules_, [this](int done, int total) { progress(done, total); });
    }
    pgb1->setVisible(false);
    switch (r.outcome) {
    case BookOutcome::Done: break;
    case BookOutcome::Nothing: return ui::warn(QStringLiteral("没有要导入的记录。"));
    case BookOutcome::Overdraw:
    case BookOutcome::NoAccount:
    case BookOutcome::Refused: {
        refresh();
        // The refused row is selected so the user lands on it. The message numbers rows from 1, so
        // failedRow 4 reads 第 5 行.
        if (r.failedRow >= 0) grd1->selectRow(r.failedRow);
        const QString why = r.outcome == BookOutcome::Overdraw   ? QStringLiteral("会使账户余额不足")
                            : r.outcome == BookOutcome::NoAccount ? QStringLiteral("没有可记的账户")
                                                                  : QStringLiteral("无法记账");
        return ui::warn(QStringLiteral("预览第 %1 行%2，什么都没有导入。").arg(r.failedRow + 1).arg(why));
    }
    }
    // The shared data module and the dashboard are reloaded so other windows show the new entries.
    store::requery(*store::dmod1);
    ui::triggerDashboardRefresh();
    // The totals are taken before refresh(), while the rows still count as booking. The refresh
    // afterwards marks them 已导入, so they no longer book.
    const Totals t = totals(preview_);
    ui::inform(QStringLiteral("导入完成：支出 %1 笔，收入 %2 笔，转账 %3 笔，退款 %4 笔。")
                   .arg(t.expense.count)
                   .arg(t.income.count)
                   .arg(t.transfer.count)
                   .arg(t.refund.count));
    // book has stored the rules, so they are not offered again.
    rules_.clear();
    fillHistory();
    refresh();
}

void Tdrzdfrm::fillHistory() {
    // history is newest first, so table row 0 is the import that undo would take back.
    const std::vector<HistoryItem> items = history(ledger());
    tbl2->setRowCount(int(items.size()));
    auto figure = [](const KindTotal& k) { return QStringLiteral("%1 笔 %2").arg(k.count).arg(k.sum.text()); };
    for (int i = 0; i < int(items.size()); ++i) {
        const HistoryItem& h = items[size_t(i)];
        const QStringList cells{h.time, h.service, h.file, figure(h.totals.expense), figure(h.totals.income),
                                figure(h.totals.transfer), figure(h.totals.refund)};
        for (int c = 0; c < cells.size(); ++c)
            tbl2->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    btn9->setEnabled(!items.empty());
}

void Tdrzdfrm::btn9Click() {
    // History is read again so the confirmation names the import the undo will actually remove,
    // the newest.
    const std::vector<HistoryItem> items = history(ledger());
    if (items.empty()) return;
    if (!ui::dialogs().confirm(ui::ownTitle(),
                               QStringLiteral("撤销 %1 导入的“%2”吗？它记的每一笔都会删除。").arg(items[0].time, items[0].file),
                               ui::Icon::Question))
        return;
    UndoOutcome o;
    pgb1->setVisible(true);
    {
        ui::BusyCursor busy;
        o = undoLatestImport(ledger(), [this](int done, int total) { progress(done, total); });
    }
    pgb1->setVisible(false);
    if (o == UndoOutcome::Overdraw)
        return ui::warn(QStringLiteral("这次导入记入的钱已经用掉了一部分，撤销会使账户余额不足，无法撤销。"));
    store::requery(*store::dmod1);
    ui::triggerDashboardRefresh();
    fillHistory();
    // The undone rows are no longer 已导入, so a loaded preview is refreshed and those rows can be
    // booked again.
    if (!preview_.rows.empty()) refresh();
}

namespace imports {

namespace {
// Opens the import window for a bill dropped on the main window.
class DropOpener : public QObject {
public:
    // The filter is a child of the main window and is deleted with it.
    explicit DropOpener(QWidget* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != w_) return false;
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (e->mimeData()->hasUrls() && e->mimeData()->urls().value(0).isLocalFile()) {
                // Accepting the drag is what lets the drop event arrive.
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString path = e->mimeData()->urls().value(0).toLocalFile();
            e->acceptProposedAction();
            QWidget* w = w_;
            // The call is queued, so the modal import window opens after the drop handling has
            // returned, not inside the drag-and-drop event.
            QMetaObject::invokeMethod(w, ui::guarded([w, path] { importCommand(w, path); }), Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    QWidget* w_;
};
} // namespace

// The main window gets both ways in: a menu action that opens an empty import window, and drops
// that open one with the dropped file read.
void attachToMainWindow(QWidget* mainWindow, QMenu* menu) {
    QAction* act = menu->addAction(QStringLiteral("导入账单…"));
    act->setObjectName(QStringLiteral("actImport"));
    QObject::connect(act, &QAction::triggered, mainWindow, ui::guarded([mainWindow] { importCommand(mainWindow); }));
    mainWindow->setAcceptDrops(true);
    mainWindow->installEventFilter(new DropOpener(mainWindow));
}

// The window lives on the stack for the length of the modal run. The path is optional, and the
// window opens even when reading the file fails, so the user can pick another.
void importCommand(QWidget* owner, const QString& path) {
    Tdrzdfrm drzdfrm(owner);
    if (!path.isEmpty()) {
        drzdfrm.edt1->setText(QDir::toNativeSeparators(path));
        drzdfrm.openFile(path);
    }
    ui::dialogs().runModal(drzdfrm);
}

} // namespace imports
