/*
 * Reads the data folder's workbooks under one shared budget and keeps only those that
 * PublishedLists::classify finds lists in. It then turns the classified price lists and sheets
 * into CSV records. Unreadable files become problems, and the classified lists point into the kept
 * contents, so a content is popped only when nothing was classified from it. Masters of a kind are
 * ranked by title date, and two workbooks that cannot be told apart are reported as ambiguous.
 */
#include "convert/folderworkbooks.h"

#include "data/csvrecords.h"

#include <QFile>

#include <algorithm>

namespace
{
// The rows of the price list's sheets that make the product list: a later
// workbook's header row is no product.
QVector<const QStringList *> productRows(const QVector<PublishedLists::PriceList> &priceLists)
{
    QVector<const QStringList *> rows;
    for (int i = 0; i < priceLists.size(); ++i) {
        const QVector<QStringList> &sheetRows = priceLists.at(i).sheet->rows;
        // Row 0 of every sheet after the first is its header and is skipped; e.g. sheets of 3 and
        // 4 rows give 3 + 3 = 6 rows.
        for (int row = i == 0 ? 0 : 1; row < sheetRows.size(); ++row)
            rows.append(&sheetRows.at(row));
    }
    return rows;
}
} // namespace

void FolderWorkbooks::read()
{
    for (const QString &name : folder.workbookNames()) {
        QFile file;
        if (std::optional<Problem> problem = folder.open(name, file)) {
            unreadableWorkbooks.append(*problem);
            continue;
        }
        // A deque keeps the contents already stored in place as it grows, and only the last one is
        // ever popped, so the pointers the classified lists hold stay valid.
        contents.push_back(Workbook::read(file, budget));
        const Workbook::Content &content = contents.back();
        if (content.problem) {
            unreadableWorkbooks.append(Problem(*content.problem).about(folder.filePath(name)));
            contents.pop_back();
            continue;
        }
        // Whether classify added a list is told by the total of all three kinds before and after.
        const int listsBefore = listCount();
        PublishedLists::classify(name, content, classified);
        if (listCount() == listsBefore)
            contents.pop_back(); // none of the lists: passed over
    }
}

int FolderWorkbooks::listCount() const
{
    return classified.priceLists.size() + classified.masters.size() +
           classified.selectionLists.size();
}

// The masters of a kind, the newest first; of one date, in file-name order.
QVector<const PublishedLists::Master *> FolderWorkbooks::mastersOf(MasterSheets::Kind kind) const
{
    QVector<const PublishedLists::Master *> found;
    for (const PublishedLists::Master &master : classified.masters)
        if (master.kind == kind)
            found.append(&master);
    // A stable sort keeps masters of equal date in the order classified holds them.
    std::stable_sort(found.begin(), found.end(),
                     [](const PublishedLists::Master *a, const PublishedLists::Master *b) {
                         return a->dateValue > b->dateValue;
                     });
    return found;
}

const PublishedLists::Master *FolderWorkbooks::master(MasterSheets::Kind kind) const
{
    const QVector<const PublishedLists::Master *> found = mastersOf(kind);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList FolderWorkbooks::olderMasters(MasterSheets::Kind kind) const
{
    QStringList older;
    // mid(1) passes over the newest, so one master or none gives an empty list.
    for (const PublishedLists::Master *master : mastersOf(kind).mid(1))
        older.append(master->fileName);
    return older;
}

std::optional<Problem> FolderWorkbooks::ambiguousMasters(MasterSheets::Kind kind) const
{
    const QVector<const PublishedLists::Master *> found = mastersOf(kind);
    // Only the two newest are compared: equal dates there mean no single newest master can be
    // chosen; e.g. dates 5, 5, 3 report the first two files.
    if (found.size() < 2 || found.at(0)->dateValue != found.at(1)->dateValue)
        return std::nullopt;
    return ambiguous(found.at(0)->fileName, found.at(1)->fileName);
}

std::optional<Problem> FolderWorkbooks::productRecords(const CheckMessage &checkMessage,
                                                       QStringList &records) const
{
    const QVector<PublishedLists::PriceList> &priceLists = classified.priceLists;
    if (priceLists.isEmpty())
        return Problem(Problem::ListMissing).about(folder.filePath(DataFiles::productList));
    for (int i = 0; i < priceLists.size(); ++i) {
        const PublishedLists::PriceList &priceList = priceLists.at(i);
        // Each price list is checked against every earlier one for a shared kind; the first
        // overlap returns at once, naming the earlier file first, before the later lists get their
        // size check.
        for (int j = 0; j < i; ++j)
            for (const QString &kind : priceList.kinds)
                if (priceLists.at(j).kinds.contains(kind))
                    return ambiguous(priceLists.at(j).fileName, priceList.fileName);
        if (std::optional<Problem> problem = tooLarge(priceList.fileName, *priceList.sheet))
            return problem;
    }
    const QVector<const QStringList *> rows = productRows(priceLists);
    // The limit counts the records the caller passed in too, so appending stops once the total
    // reaches rawListMaxRecords.
    for (int i = 0; i < rows.size() && records.size() < DataFiles::rawListMaxRecords; ++i)
        records.append(Csv::record(*rows.at(i)));
    // A row's cells less one count as its commas.
    QVector<int> commas;
    // Only the first checkedProductLines rows feed the check, or fewer when the list is shorter.
    for (int i = 0; i < qMin(checkedProductLines, int(rows.size())); ++i)
        commas.append(int(rows.at(i)->size()) - 1);
    checkFirstLines(commas, checkMessage);
    return std::nullopt;
}

std::optional<Problem> FolderWorkbooks::appendSheetRecords(const QString &fileName,
                                                           const Workbook::Sheet &sheet,
                                                           QStringList &records) const
{
    if (std::optional<Problem> problem = tooLarge(fileName, sheet))
        return problem;
    // The same limit as for the product list: records already present count toward
    // rawListMaxRecords.
    for (int row = 0; row < sheet.rows.size() && records.size() < DataFiles::rawListMaxRecords;
         ++row)
        records.append(Csv::record(sheet.rows.at(row)));
    return std::nullopt;
}

std::optional<Problem> FolderWorkbooks::tooLarge(const QString &fileName,
                                                 const Workbook::Sheet &sheet) const
{
    // A sheet with no cell past its kept bounds passes.
    if (sheet.beyondBounds.isEmpty())
        return std::nullopt;
    Problem problem = Problem::inPart(Problem::SheetTooLarge, sheet.name);
    problem.cell = sheet.beyondBounds;
    return problem.about(folder.filePath(fileName));
}

std::optional<Problem> FolderWorkbooks::ambiguous(const QString &first, const QString &second) const
{
    Problem problem(Problem::AmbiguousWorkbooks);
    problem.files = QStringList{first, second};
    // The problem is filed under the second file, the one found to clash with the first.
    return problem.about(folder.filePath(second));
}
