#pragma once

#include "convert/publishedlists.h"
#include "data/datafolder.h"
#include "data/rawlists.h"
#include "data/workbook.h"

#include <QStringList>

#include <deque>
#include <optional>

// The workbooks of the data folder, read within one budget and sorted by
// what they hold (see PublishedLists), and the records of the lists they
// supply, as each sheet's CSV export holds them.
class FolderWorkbooks
{
public:
    explicit FolderWorkbooks(const DataFolder &folder) : folder(folder) {}

    // Reads every workbook of the folder: one that holds none of the lists
    // is dropped, one that cannot be read is kept aside with its problem.
    void read();

    // The problems of the workbooks that could not be read, in file-name
    // order.
    const QVector<Problem> &unreadable() const { return unreadableWorkbooks; }

    const PublishedLists::Classified &lists() const { return classified; }

    // The newest workbook of a kind of master by its title's date, or null
    // where the folder holds none; the others of its kind are passed over.
    // Two of the newest date, or of no date, cannot be told apart.
    const PublishedLists::Master *master(MasterSheets::Kind kind) const;
    QStringList olderMasters(MasterSheets::Kind kind) const;
    std::optional<Problem> ambiguousMasters(MasterSheets::Kind kind) const;

    // The product list the price-list workbooks make: the first one's
    // header row and the product rows of all of them, in file-name order,
    // with the check on its first two rows. Two workbooks of one 区分 are
    // ambiguous.
    std::optional<Problem> productRecords(const CheckMessage &checkMessage,
                                          QStringList &records) const;

    // Appends the rows of a sheet that supplies a list, up to the raw lists'
    // record limit. A sheet with a value past the rows or columns kept is
    // too large to be a list.
    std::optional<Problem> appendSheetRecords(const QString &fileName, const Workbook::Sheet &sheet,
                                              QStringList &records) const;

private:
    int listCount() const;
    QVector<const PublishedLists::Master *> mastersOf(MasterSheets::Kind kind) const;
    std::optional<Problem> tooLarge(const QString &fileName, const Workbook::Sheet &sheet) const;
    std::optional<Problem> ambiguous(const QString &first, const QString &second) const;

    DataFolder folder;
    std::deque<Workbook::Content> contents; // the classified lists point into them
    Workbook::Budget budget;                // for all of them together
    PublishedLists::Classified classified;
    QVector<Problem> unreadableWorkbooks;
};
