#pragma once

#include "convert/mastersheets.h"
#include "data/workbook.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The lists as they are published: the price list as several workbooks
// (内用薬, 注射薬, 外用薬, and perhaps 歯科用薬剤), the generic-name
// prescription masters as workbooks of a names sheet and, for the master
// and the biosimilar master, an exception sheet (see MasterSheets). Which
// workbook is which is told by content, since the published file names
// change with every date.
namespace PublishedLists
{
// A price-list workbook's sheet: its first row is the list's header.
struct PriceList {
    QString fileName;
    const Workbook::Sheet *sheet = nullptr;
    QStringList kinds; // the 区分 of its products, in the order met
};

// A master's workbook: its names sheet and, where it has one, its
// exception sheet.
struct Master {
    QString fileName;
    MasterSheets::Kind kind = MasterSheets::Kind::Master;
    const Workbook::Sheet *names = nullptr;
    const Workbook::Sheet *exceptions = nullptr;
    QString date;    // as its title rows give it; empty where they give none
    QDate dateValue; // the same as a date; invalid where there is none
};

// A 選定療養 list's workbook (see SelectionList).
struct Selection {
    QString fileName;
    const Workbook::Sheet *sheet = nullptr;
};

struct Classified {
    QVector<PriceList> priceLists;     // in file-name order
    QVector<Master> masters;           // of every kind, in file-name order
    QVector<Selection> selectionLists; // in file-name order
};

// Sorts one read workbook into the lists it holds; a workbook that is none
// of them adds nothing.
void classify(const QString &fileName, const Workbook::Content &content, Classified &into);

// The kinds (区分) of product lines after the header, among 内用薬, 注射薬,
// 外用薬 and 歯科用薬剤, in the order met.
QStringList productKinds(const QStringList &productLines);

// Those of 内用薬, 注射薬 and 外用薬, which a whole price list holds, that
// `kinds` lacks (歯科用薬剤 is published apart and is not missed).
QStringList missingKinds(const QStringList &kinds);

// The date a master sheet saved as CSV gives in its title rows
// ("令和7年8月14日適用"); empty where it gives none.
QString masterDate(const QStringList &records);
} // namespace PublishedLists
