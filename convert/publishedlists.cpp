/*
 * Sorts one read workbook by what its sheets hold. A sheet whose first row begins with the
 * price-list header words makes the whole workbook a price list, and one SelectionList recognises
 * makes it a 選定療養 list; either ends the search at once. Otherwise the sheets with a master layout
 * are gathered into one Master, whose title rows give its kind and date. The records keep pointers
 * into content's sheets, so those sheets must outlive into.
 */
#include "convert/publishedlists.h"

#include "convert/matching.h"
#include "convert/selectionlist.h"
#include "convert/sheetheader.h"
#include "data/csvrecords.h"
#include "data/japanesedates.h"
#include "data/lines.h"

namespace PublishedLists
{
namespace
{
// The kinds in their published order; the first three make a whole list.
const QStringList kindOrder{QStringLiteral("内用薬"), QStringLiteral("注射薬"),
                            QStringLiteral("外用薬"), QStringLiteral("歯科用薬剤")};
constexpr int wholeListKinds = 3;

// Only the first three cells are compared; a row with fewer cells gives a shorter list and never
// matches.
bool isPriceListHeader(const QStringList &cells)
{
    const QStringList first{QStringLiteral("区分"), QStringLiteral("薬価基準収載医薬品コード"),
                            QStringLiteral("成分名")};
    return cells.mid(0, first.size()) == first;
}

// Adds a product's 区分 to `kinds` where it is one of the known ones and
// not there yet.
void noteKind(QStringView kind, QStringList &kinds)
{
    for (const QString &known : kindOrder)
        if (kind == known && !kinds.contains(known))
            kinds.append(known);
}

QStringList kindsOf(const Workbook::Sheet &sheet)
{
    QStringList kinds;
    // Row 0 is the header. ProductField counts columns from 1, as CSV cells are numbered, while a
    // sheet row is indexed from 0. For a short row, value gives an empty cell, which matches no
    // kind.
    for (int row = 1; row < sheet.rows.size(); ++row)
        noteKind(sheet.rows.at(row).value(ProductField::Kind - 1), kinds);
    return kinds;
}
} // namespace

void classify(const QString &fileName, const Workbook::Content &content, Classified &into)
{
    Master master;
    master.fileName = fileName;
    for (const Workbook::Sheet &sheet : content.sheets) {
        // Returning here drops any master sheets met on earlier sheets and leaves later sheets
        // unread.
        if (!sheet.rows.isEmpty() && isPriceListHeader(sheet.rows.first())) {
            into.priceLists.append({fileName, &sheet, kindsOf(sheet)});
            return;
        }
        if (SelectionList::isSelectionList(sheet.rows)) {
            into.selectionLists.append({fileName, &sheet});
            return;
        }
        const std::optional<MasterSheets::Layout> layout = MasterSheets::findLayout(sheet.rows);
        if (!layout)
            continue;
        if (layout->isExceptionSheet()) {
            // Only the first exception sheet and the first names sheet of a workbook are kept;
            // later ones are passed over.
            if (!master.exceptions)
                master.exceptions = &sheet;
        } else if (!master.names) {
            const QVector<QStringList> title = MasterSheets::titleRows(sheet.rows, *layout);
            master.names = &sheet;
            master.kind = MasterSheets::kindOf(title, fileName);
            master.date = MasterSheets::titleDate(title);
            master.dateValue = parseJapaneseDate(master.date);
        }
    }
    // A workbook with an exception sheet but no names sheet adds nothing.
    if (master.names)
        into.masters.append(master);
}

QStringList productKinds(const QStringList &productLines)
{
    QStringList kinds;
    for (int i = 1; i < productLines.size(); ++i) {
        QStringView kind;
        pickFields(productLines.at(i), {ProductField::Kind}, {&kind});
        noteKind(kind, kinds);
    }
    return kinds;
}

QStringList missingKinds(const QStringList &kinds)
{
    QStringList missing;
    // Missing kinds come out in kindOrder's order: kinds {注射薬} give {内用薬, 外用薬}.
    for (int i = 0; i < wholeListKinds; ++i)
        if (!kinds.contains(kindOrder.at(i)))
            missing.append(kindOrder.at(i));
    return missing;
}

QString masterDate(const QStringList &records)
{
    // Only the first rowsSearched records are split into cells, since the title and header rows
    // stand within them.
    const QVector<QStringList> rows = Csv::rows(records, SheetHeader::rowsSearched);
    const std::optional<MasterSheets::Layout> layout = MasterSheets::findLayout(rows);
    return layout ? MasterSheets::titleDate(MasterSheets::titleRows(rows, *layout)) : QString();
}
} // namespace PublishedLists
