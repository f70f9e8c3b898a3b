// The window Tczjlfrm "查找记录": one text box searched as the user types, optional date, kind and
// amount limits, one list of every matching record newest first with the matches marked, and a
// footer that counts them and sums each kind. A double-click corrects the record.
#pragma once

#include "search/search_ops.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace search {

// The found records, read a screenful at a time as the list scrolls.
class HitModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, KindColumn, What, Amount, Account, Remark, ColumnCount };
    explicit HitModel(QObject* parent = nullptr);
    ~HitModel() override;

    // Starts a new search and reads its first screen.
    void find(const QSqlDatabase& db, const Filter& filter);
    const Search* search() const { return search_.get(); }
    const Hit& hit(int row) const { return rows_.at(row); }
    // The row of a record among those read so far, reading on until it is found or limit rows are
    // read; -1 when it is not among them.
    int rowOf(Kind kind, qint64 id, int limit);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int kScreen = 60;

private:
    std::unique_ptr<Search> search_;
    QList<Hit> rows_;
};

// Draws a cell's text with every occurrence of the search's words marked.
class MatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setWords(const QStringList& words) { words_ = words; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QStringList words_;
};

// Where the words stand in a text: (start, length) pairs, ASCII letters compared without case.
QList<std::pair<int, int>> matchesIn(const QString& text, const QStringList& words);

} // namespace search

class Tczjlfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tczjlfrm(QWidget* owner = nullptr);
    ~Tczjlfrm() override;

    // The model behind the list (tests read it).
    search::HitModel* model() const { return model_; }
    // Runs the search now instead of after the typing pause.
    void findNow();

private:
    void buildForm();
    void changed();
    void tmr1Timer();
    void showTotals();
    void tbl1DblClick(const QModelIndex& index);
    search::Filter filter() const;

    QLineEdit* edt1 = nullptr;
    QCheckBox* chk1 = nullptr;
    QDateEdit* dtp1 = nullptr;
    QDateEdit* dtp2 = nullptr;
    QCheckBox* chk2 = nullptr;
    QCheckBox* chk3 = nullptr;
    QCheckBox* chk4 = nullptr;
    QCheckBox* chk5 = nullptr;
    QCheckBox* chk6 = nullptr;
    QLineEdit* edt2 = nullptr;
    QLineEdit* edt3 = nullptr;
    QTableView* tbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lblKinds[search::kKinds] = {};
    QTimer* tmr1 = nullptr;
    search::HitModel* model_ = nullptr;
    search::MatchDelegate* delegate_ = nullptr;
    // Counts the searches, so that totals computed late belong to the search still shown.
    int serial_ = 0;
};
