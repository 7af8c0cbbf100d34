#pragma once

#include "data/displaylist.h"

#include <QtGlobal>

class QObject;
class QStandardItemModel;
class QTableView;

// The drug table: brand names in column 0, generic names in column 1, shown
// by the main window's table view.
namespace DrugTableView
{
// The model never has fewer rows than this; a longer list gets a row a line.
constexpr int minimumRows = 3000;
constexpr int columnCount = 2;
constexpr int columnWidth = 250;
constexpr int startupRowHeight = 25;
constexpr int conversionRowHeight = 24;
// What the table's items hold besides their text.
enum ItemRole {
    // A cell's text folded for the find (see foldForFind), made when first
    // needed.
    foldedRole = Qt::UserRole + 1,
    // A brand cell's 経過措置 date (a QDate), where it has one.
    transitionalRole,
    // What the list's record says of a cell, as the sentences its tooltip
    // shows (QStringList): of a generic name, its master's 一般名処方加算 and
    // 備考, or that the deletion list gives it; of a brand, its 選定療養.
    notesRole,
    // The same in the few words a copy's message adds (QStringList).
    copyNotesRole,
    // A short word drawn at a cell's right end (QString): 「削除」 on a
    // name of the deletion list, 「選定」 on a brand on the 選定療養 list.
    badgeRole,
};

// A new model of minimumRows x columnCount empty cells with both header items.
QStandardItemModel *createModel(QObject *parent);

// Empties the model (rows, columns, header items) and gives it its size
// and header items again.
void resetModel(QStandardItemModel *model);

// Writes the list's rows into an empty model, first growing it in one step
// when they are more than its rows; what the list's record says of them is
// worded as of `today`.
void fillModel(QStandardItemModel *model, const DisplayList &list, const QDate &today);

// Attaches the model to the view, sorts by brand name ascending and sizes
// columns and rows.
void setupView(QTableView *view, QStandardItemModel *model, int rowHeight);
} // namespace DrugTableView
