#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The 選定療養 list (長期収載品の選定療養 対象医薬品リスト): the long-listed
// brands for which a patient who asks for the brand where a generic exists
// pays a special charge, per unit and before tax, as the ministry publishes
// them (a workbook named by a serial number, such as 001684477.xlsx) or as
// its sheet is saved as CSV. Read by its header words: a header row (within
// the sheet's first rows) holding 薬価基準収載医薬品コード and a column
// headed 価格差の…分の１ (２分の１ from 2026-06-01, ４分の１ before); the
// date it is in force from stands in a row above the header
// (「※令和８年６月１日から」).
namespace SelectionList
{
// What the list says of one product, as it writes it.
struct Entry {
    QString charge; // 価格差の…分の１: the charge per unit, before tax ("0.55")
    QString highestGenericPrice; // 後発医薬品最高価格 ("6.3")
    QString unit;                // 規格: the unit the prices are per ("２ｍｇ１錠")
};

struct List {
    QDate from;                     // the day it is in force from; invalid where not given
    QHash<QString, Entry> products; // by 薬価基準収載医薬品コード
};

// Whether rows are the list's: a header of its words within the first rows.
bool isSelectionList(const QVector<QStringList> &rows);

// The list in `rows` (a sheet's, or the cells of a CSV file's records);
// none where they are not the list's, or hold no product with a charge.
std::optional<List> read(const QVector<QStringList> &rows);

} // namespace SelectionList
