#include "convert/conversion.h"

#include "convert/exceptioncodes.h"
#include "convert/folderworkbooks.h"
#include "convert/matching.h"
#include "convert/selectionlist.h"
#include "data/csvrecords.h"
#include "data/datafiles.h"
#include "data/datafolder.h"
#include "data/japanesedates.h"
#include "data/lines.h"

#include <QFile>

namespace
{
using ListReader = std::function<std::optional<Problem>(QIODevice &, QStringList &)>;
using Kind = MasterSheets::Kind;

// The CSV files of each kind of master; a kind without a CSV file of its
// names comes from the folder's workbooks.
struct MasterFiles {
    Kind kind;
    QString names;
    QString exceptions; // empty: the kind has no exception sheet
};

const MasterFiles masterFiles[] = {
    {Kind::Master, DataFiles::genericNameList, DataFiles::exceptionList},
    {Kind::Biosimilar, DataFiles::biosimilarNameList, DataFiles::biosimilarExceptionList},
    {Kind::Deletion, DataFiles::deletionList, QString()},
};

// Line (from 1) -> the last day the line's product may be prescribed, for
// the lines whose brand record gives one.
QMap<int, QDate> transitionalDates(const QStringList &productLines,
                                   const QVector<int> &brandPositions)
{
    QMap<int, QDate> dates;
    for (int line = 0; line < brandPositions.size(); ++line) {
        QStringView until;
        pickFields(productLines.at(brandPositions.at(line)), {ProductField::TransitionalUntil},
                   {&until});
        const QDate date = parseJapaneseDate(until);
        if (date.isValid())
            dates.insert(line + 1, date);
    }
    return dates;
}

// Line (from 1) -> what the 選定療養 list says of its brand, for the lines
// whose brand's code it lists. The unit is the list's, or else the
// product's own 規格.
QMap<int, SelectionDetails> selectedLines(const QStringList &productLines,
                                          const QVector<int> &brandPositions,
                                          const SelectionList::List &list)
{
    QMap<int, SelectionDetails> selected;
    for (int line = 0; line < brandPositions.size(); ++line) {
        QStringView code, unit;
        pickFields(productLines.at(brandPositions.at(line)),
                   {ProductField::Code, ProductField::Unit}, {&code, &unit});
        const auto entry = list.products.constFind(code.toString());
        if (entry == list.products.constEnd())
            continue;
        selected.insert(line + 1, {entry->charge, entry->highestGenericPrice,
                                   entry->unit.isEmpty() ? unit.toString() : entry->unit});
    }
    return selected;
}

// Line (from 1) -> where its name came from, for the lines a master named.
QMap<int, NameDetails> namedLines(const QVector<NameDetails> &names)
{
    QMap<int, NameDetails> named;
    for (int line = 0; line < names.size(); ++line)
        if (names.at(line).source != NameSource::None)
            named.insert(line + 1, names.at(line));
    return named;
}

class Conversion
{
public:
    Conversion(const DataFolder &folder, const CheckMessage &checkMessage, const QDateTime &now)
        : folder(folder), checkMessage(checkMessage), now(now), workbooks(folder)
    {
    }

    ConversionOutcome run(ReadLines *read)
    {
        outcome.problem = runSteps();
        if (read)
            *read = std::move(lines);
        return outcome;
    }

private:
    std::optional<Problem> runSteps()
    {
        DisplayListReplacement displayList(folder);
        if (auto problem = displayList.begin())
            return problem;
        if (auto problem = readWorkbooksIfNeeded())
            return problem;
        if (auto problem = readProducts())
            return problem;
        MasterNames masters;
        for (const MasterFiles &files : masterFiles)
            if (auto problem = readMaster(files, masters))
                return problem;
        lines.genericRecords = genericNameRecords(masters.master);
        readSelectionList();

        const MatchedLines matched = matchBrandsToGenerics(*lines.productLines, masters);
        if (matched.lines.isEmpty())
            return nothingProduced();
        if (matched.flaggedBrands > 0 && matched.flaggedWithCurrentName == 0)
            return Problem(Problem::NoGenericNames).about(masterPath);
        const ListRecord record = recordOf(matched);
        if (auto problem = displayList.commit(matched.lines, record))
            return problem;
        outcome.writtenInUtf8Instead = displayList.notEncodableIn();
        outcome.linesWritten = matched.lines.size();
        outcome.brandsWithoutName = matched.flaggedWithoutName;
        outcome.sources.selection.lines = record.selections.size();
        outcome.deletionListNames =
            int(std::count_if(matched.names.begin(), matched.names.end(), [](const NameDetails &n) {
                return n.source == NameSource::Deletion;
            }));
        return std::nullopt;
    }

    // The product list gave no line: named as it came, the CSV file or the
    // price list's workbooks.
    Problem nothingProduced() const
    {
        Problem problem(Problem::NothingProduced);
        problem.files = outcome.sources.priceListWorkbooks;
        return problem.about(folder.filePath(problem.files.value(0, DataFiles::productList)));
    }

    ListRecord recordOf(const MatchedLines &matched) const
    {
        const ConversionSources &sources = outcome.sources;
        ListRecord record;
        record.converted = now;
        record.priceListSources = sources.priceListWorkbooks.isEmpty()
                                      ? QStringList{DataFiles::productList}
                                      : sources.priceListWorkbooks;
        record.masterSources = sources.master.files;
        record.masterDate = sources.master.date;
        record.biosimilarSources = sources.biosimilar.files;
        record.biosimilarDate = sources.biosimilar.date;
        record.deletionSources = sources.deletion.files;
        record.deletionDate = sources.deletion.date;
        record.transitionalUntil = transitionalDates(*lines.productLines, matched.brandPositions);
        record.names = namedLines(matched.names);
        if (selection) {
            record.selectionSource = outcome.sources.selection.file;
            record.selectionFrom = selection->from;
            record.selections =
                selectedLines(*lines.productLines, matched.brandPositions, *selection);
        }
        return record;
    }

    MasterSource &sourceOf(Kind kind)
    {
        ConversionSources &sources = outcome.sources;
        return kind == Kind::Master       ? sources.master
               : kind == Kind::Biosimilar ? sources.biosimilar
                                          : sources.deletion;
    }

    // Whether a list comes from the folder's workbooks: it has no CSV file.
    bool fromWorkbooks(const QString &csvFile) const
    {
        return !csvFile.isEmpty() && !folder.holds(csvFile);
    }

    // Whether any of a master's sheets comes from the folder's workbooks.
    bool fromWorkbooks(const MasterFiles &files) const
    {
        return fromWorkbooks(files.names) || fromWorkbooks(files.exceptions);
    }

    // Workbooks supply the lists that have no CSV file; with a CSV file
    // for each, none is opened. A workbook that cannot be read ends the
    // run where the price list or the master comes from workbooks (it may
    // be theirs), and is otherwise passed over with its reason.
    std::optional<Problem> readWorkbooksIfNeeded()
    {
        const bool productsFromWorkbooks = fromWorkbooks(DataFiles::productList);
        bool needed = productsFromWorkbooks || fromWorkbooks(DataFiles::selectionList);
        bool requiredFromWorkbooks = productsFromWorkbooks;
        for (const MasterFiles &files : masterFiles) {
            const bool fromBooks = fromWorkbooks(files);
            needed = needed || fromBooks;
            if (files.kind == Kind::Master)
                requiredFromWorkbooks = requiredFromWorkbooks || fromBooks;
        }
        if (!needed) {
            outcome.sources.passedOver = folder.workbookNames();
            return std::nullopt;
        }
        workbooks.read();
        if (!workbooks.unreadable().isEmpty()) {
            if (requiredFromWorkbooks)
                return workbooks.unreadable().first();
            outcome.sources.unreadable = workbooks.unreadable();
        }
        const PublishedLists::Classified &lists = workbooks.lists();
        if (!productsFromWorkbooks)
            for (const PublishedLists::PriceList &priceList : lists.priceLists)
                outcome.sources.passedOver.append(priceList.fileName);
        if (!fromWorkbooks(DataFiles::selectionList))
            for (const PublishedLists::Selection &list : lists.selectionLists)
                outcome.sources.passedOver.append(list.fileName);
        for (const MasterFiles &files : masterFiles) {
            if (fromWorkbooks(files)) {
                if (auto problem = workbooks.ambiguousMasters(files.kind))
                    return problem;
                outcome.sources.olderMasters += workbooks.olderMasters(files.kind);
            } else {
                for (const PublishedLists::Master &master : lists.masters)
                    if (master.kind == files.kind)
                        outcome.sources.passedOver.append(master.fileName);
            }
        }
        return std::nullopt;
    }

    // Reads the CSV list `fileName` with `reader` into `records`.
    std::optional<Problem> readCsvList(const QString &fileName, const ListReader &reader,
                                       QStringList &records) const
    {
        QFile file;
        if (auto problem = folder.open(fileName, file))
            return problem;
        if (auto problem = reader(file, records))
            return problem->about(folder.filePath(fileName));
        return std::nullopt;
    }

    std::optional<Problem> readProducts()
    {
        QStringList read;
        const bool productCsv = folder.holds(DataFiles::productList);
        const ListReader reader = [this](QIODevice &device, QStringList &into) {
            return readProductList(device, folder.codec(), checkMessage, into);
        };
        if (auto problem = productCsv ? readCsvList(DataFiles::productList, reader, read)
                                      : workbooks.productRecords(checkMessage, read))
            return problem;
        if (!productCsv)
            for (const PublishedLists::PriceList &priceList : workbooks.lists().priceLists)
                outcome.sources.priceListWorkbooks.append(priceList.fileName);
        outcome.sources.productKinds = PublishedLists::productKinds(read);
        lines.productLines = std::move(read);
        return std::nullopt;
    }

    // One master: its exception sheet first, reduced to its few codes
    // before the names sheet is read, so that no two raw lists are held at
    // once; then its names. Only the master itself must be there.
    std::optional<Problem> readMaster(const MasterFiles &files, MasterNames &masters)
    {
        if (files.kind != Kind::Deletion)
            if (auto problem = readExceptions(files, files.kind == Kind::Master
                                                         ? masters.masterExceptions
                                                         : masters.biosimilarExceptions))
                return problem;
        QStringList &records = files.kind == Kind::Master       ? masters.master
                               : files.kind == Kind::Biosimilar ? masters.biosimilar
                                                                : masters.deletion;
        return readNames(files, records);
    }

    std::optional<Problem> readExceptions(const MasterFiles &files, ExceptionCodes &codes)
    {
        QStringList records;
        QString path = folder.filePath(files.exceptions);
        QString source = files.exceptions;
        if (folder.holds(files.exceptions)) {
            if (auto problem = readCsvList(files.exceptions, masterReader(), records))
                return problem;
        } else if (const PublishedLists::Master *master = workbooks.master(files.kind);
                   master && master->exceptions) {
            path = folder.filePath(master->fileName);
            source = master->fileName;
            if (auto problem =
                    workbooks.appendSheetRecords(master->fileName, *master->exceptions, records))
                return problem;
        } else {
            return std::nullopt; // no exception sheet takes part
        }
        codes = exceptionCodesFrom(records);
        if (codes.isEmpty())
            return Problem(Problem::NoExceptionCodes).about(path);
        (files.kind == Kind::Master ? outcome.exceptionCodes : outcome.biosimilarExceptionCodes) =
            codes.size();
        exceptionSources[int(files.kind)] = source;
        return std::nullopt;
    }

    std::optional<Problem> readNames(const MasterFiles &files, QStringList &records)
    {
        MasterSource &source = sourceOf(files.kind);
        const QString exceptions = exceptionSources[int(files.kind)];
        QString path = folder.filePath(files.names);
        if (folder.holds(files.names)) {
            if (auto problem = readCsvList(files.names, masterReader(), records))
                return problem;
            source.files = QStringList{files.names};
            source.date = PublishedLists::masterDate(records);
        } else if (const PublishedLists::Master *master = workbooks.master(files.kind)) {
            path = folder.filePath(master->fileName);
            if (auto problem =
                    workbooks.appendSheetRecords(master->fileName, *master->names, records))
                return problem;
            source.files = QStringList{master->fileName};
            source.date = master->date;
        } else if (files.kind == Kind::Master) {
            return Problem(Problem::ListMissing).about(path);
        }
        if (!exceptions.isEmpty() && !source.files.contains(exceptions))
            source.files.append(exceptions);
        if (files.kind == Kind::Master)
            masterPath = path;
        return std::nullopt;
    }

    // The 選定療養 list, from sentei.csv or else the newest of the folder's
    // workbooks that hold one. It never ends the run: one that cannot be
    // read, or holds no product, is passed over with its reason.
    void readSelectionList()
    {
        if (folder.holds(DataFiles::selectionList)) {
            QStringList records;
            if (auto problem = readCsvList(DataFiles::selectionList, masterReader(), records))
                outcome.sources.selection.problem = problem;
            else
                takeSelectionList(DataFiles::selectionList,
                                  SelectionList::read(Csv::rows(records)));
            return;
        }
        // The newest by the day it is in force from; of one day, the first.
        const QVector<PublishedLists::Selection> &lists = workbooks.lists().selectionLists;
        if (lists.isEmpty())
            return;
        QString newestFile = lists.first().fileName;
        std::optional<SelectionList::List> newest = SelectionList::read(lists.first().sheet->rows);
        QDate newestFrom = newest ? newest->from : QDate();
        for (const PublishedLists::Selection &list : lists.mid(1)) {
            std::optional<SelectionList::List> read = SelectionList::read(list.sheet->rows);
            if (read && read->from > newestFrom) {
                newestFile = list.fileName;
                newestFrom = read->from;
                newest = std::move(read);
            }
        }
        takeSelectionList(newestFile, std::move(newest));
    }

    // Takes the list read from `fileName`; none is one that holds no product.
    void takeSelectionList(const QString &fileName, std::optional<SelectionList::List> read)
    {
        SelectionSource &source = outcome.sources.selection;
        selection = std::move(read);
        if (!selection) {
            source.problem = Problem(Problem::NoSelectionProducts).about(folder.filePath(fileName));
            return;
        }
        source.file = fileName;
        source.from = selection->from;
    }

    ListReader masterReader() const
    {
        return [this](QIODevice &device, QStringList &records) {
            return readMasterRecords(device, folder.codec(), records);
        };
    }

    const DataFolder &folder;
    const CheckMessage &checkMessage;
    const QDateTime now;
    ConversionOutcome outcome;
    ReadLines lines;
    FolderWorkbooks workbooks;
    QString masterPath;
    std::optional<SelectionList::List> selection;
    QString exceptionSources[3]; // the file each kind's exception sheet came from
};
} // namespace

ConversionOutcome runConversion(const DataFolder &folder, const CheckMessage &checkMessage,
                                ReadLines *read, const QDateTime &now)
{
    return Conversion(folder, checkMessage, now).run(read);
}
