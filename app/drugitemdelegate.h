#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>

// Draws the drug table's cells as the default delegate does, with a short
// word at a cell's right end where it has one (「削除」 on a name of the
// master's deletion list), and tells what a cell cannot show: a name its
// column cuts shows whole in the cell's tooltip, a brand with a 経過措置
// date says so there (「経過措置: 令和8年3月31日まで」, or that it has
// ended, by the computer's date), and a generic name what its master says
// of it.
class DrugItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    DrugItemDelegate(std::function<QDateTime()> clock, QObject *parent);

    // The tooltip of the cell at `index` drawn with `option`; empty for none.
    QString toolTip(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    std::function<QDateTime()> clock;
};
