#include "convert/matching.h"

#include "convert/mastersheets.h"
#include "data/csvrecords.h"
#include "data/lines.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QStringView>

#include <deque>
#include <vector>

namespace
{

struct Texts {
    QString originator = QCoreApplication::translate("MainWindow", "先発品");
    QString noGenericProduct = QCoreApplication::translate("MainWindow", "後発なし");
    QString noGenericName = QStringLiteral("一般名なし");
    // Field 10 of a generic: "後発品", or "★" for one priced as its brand.
    QString generic = QStringLiteral("後発品");
    QString genericPricedAsBrand = QStringLiteral("★");
};

// The generics flag as the list is saved: "1", or the published list's "○".
bool isFlag(QStringView flag)
{
    return flag == QLatin1String("1") || flag == QStringView(u"\u25CB");
}

// The fields of a product record that the walk uses, as views into the line.
struct ProductRecord {
    QStringView code;
    QStringView group;
    QStringView matchText;
    QStringView brand;
    bool generic;
    bool originator;
    bool flagged;
    QStringView secondary;
};

std::vector<ProductRecord> parseProducts(const QStringList &lines, const Texts &texts)
{
    using namespace ProductField;
    static const int numbers[] = {Code,        Group,    MatchText, Brand,
                                  GenericMark, Category, Flag,      SecondaryKey};
    std::vector<ProductRecord> records;
    records.reserve(lines.size());
    for (const QString &line : lines) {
        QStringView code, group, matchText, brand, mark, category, flag, secondary;
        QStringView *fields[] = {&code, &group,    &matchText, &brand,
                                 &mark, &category, &flag,      &secondary};
        pickFields(line, numbers, fields);
        records.push_back({code, group, matchText, brand,
                           mark == texts.generic || mark == texts.genericPricedAsBrand,
                           category == texts.originator, isFlag(flag), secondary});
    }
    return records;
}

// The lookup keys of the generics on the price list: an originator whose
// key is among them has generics, whether or not it is flagged.
QSet<QStringView> groupsWithGenerics(const std::vector<ProductRecord> &records)
{
    QSet<QStringView> groups;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const QStringView key = lookupKey(records[i].code);
        if (records[i].generic && !key.isEmpty())
            groups.insert(key);
    }
    return groups;
}

// What a run scan compares a record with: a repeat has the brand's group,
// secondary key and brand name.
struct RunKey {
    QStringView group;
    QStringView secondary;
    QStringView brand;
    bool operator==(const RunKey &o) const
    {
        return group == o.group && secondary == o.secondary && brand == o.brand;
    }
};

uint qHash(const RunKey &key, uint seed = 0)
{
    return ::qHash(key.group, seed) ^ ::qHash(key.secondary, seed * 31 + 1) ^
           ::qHash(key.brand, seed * 131 + 7);
}

enum class Stop { Foreign, Match, End };

struct ScanResult {
    Stop stop;
    int at; // position of the stopping record; the list's size at the end
};

// The run scan of the brand records. A scan depends only on where it starts
// and on the brand's run key, and passes over every record before its stop,
// so a scan for the same key that starts anywhere in that stretch ends at
// the same stop. The walk comes back into a scanned stretch only after a
// scan that reached the end of the list; remembering those per key keeps
// the walk linear there.
class RunScanner
{
public:
    explicit RunScanner(const std::vector<ProductRecord> &records) : records(records) {}

    // Where the walk goes on after the flagged brand record at k.
    int nextAfter(int k)
    {
        const ProductRecord &a = records.at(k);
        const ScanResult end = scan(k + 1, {a.group, a.secondary, a.brand});
        if (end.stop == Stop::Foreign)
            return end.at;
        if (end.stop == Stop::Match)
            return end.at + 1;
        // A run that reaches the end inside its own group lets the walk come
        // back to the records after the brand record.
        const ProductRecord &last = records.back();
        if (last.group == a.group && !last.flagged && !last.originator)
            return k + 1;
        return int(records.size());
    }

private:
    struct Remembered {
        int from;
        ScanResult result;
    };

    ScanResult scan(int from, const RunKey &key)
    {
        const auto it = remembered.constFind(key);
        if (it != remembered.constEnd() && it->from <= from && from <= it->result.at)
            return it->result;
        const ScanResult result = scanFresh(from, key);
        if (result.stop == Stop::End)
            remembered.insert(key, {from, result});
        return result;
    }

    ScanResult scanFresh(int from, const RunKey &key) const
    {
        for (int m = from; m < int(records.size()); ++m) {
            const ProductRecord &b = records.at(m);
            const bool sameGroup = b.group == key.group;
            if (b.flagged && sameGroup && b.secondary == key.secondary && b.brand == key.brand)
                continue; // a repeat of the brand record
            if (!sameGroup || b.flagged || b.originator)
                return {Stop::Foreign, m};
            if (b.matchText.contains(b.group))
                return {Stop::Match, m};
        }
        return {Stop::End, int(records.size())};
    }

    const std::vector<ProductRecord> &records;
    QHash<RunKey, Remembered> remembered;
};

// What a master's record says of a name: views into the record, or into
// unquoted copies kept by the index.
struct NameEntry {
    QStringView name;
    QStringView addition;
    QStringView note;
    NameSource source;
};

// Lookup key -> the first record with that key among the names sheets
// added, in the order added. Records with an empty code never enter it.
class NameIndex
{
public:
    void add(const QStringList &records, NameSource source)
    {
        const MasterSheets::Layout layout =
            MasterSheets::findLayout(records).value_or(MasterSheets::headerlessNames());
        names.reserve(names.size() + records.size());
        for (int i = layout.firstRecord(); i < records.size(); ++i)
            addRecord(records.at(i), layout, source);
    }

    const NameEntry *find(QStringView key) const
    {
        const auto it = names.constFind(key);
        return it == names.constEnd() ? nullptr : &it.value();
    }

private:
    void addRecord(const QString &record, const MasterSheets::Layout &layout, NameSource source)
    {
        QStringView code, name, addition, note;
        const std::pair<int, QStringView *> wanted[] = {{layout.code + 1, &code},
                                                        {layout.name + 1, &name},
                                                        {layout.addition + 1, &addition},
                                                        {layout.note + 1, &note}};
        int lastWanted = 0;
        for (const auto &cell : wanted)
            lastWanted = qMax(lastWanted, cell.first);
        int cells = 0;
        Csv::forEachCell(record, [&](int number, QStringView raw) {
            cells = number;
            for (const auto &cell : wanted)
                if (cell.first == number)
                    *cell.second = raw;
            return number < qMax(lastWanted, layout.fewestCells);
        });
        if (cells < layout.fewestCells)
            return;
        code = unquoted(code);
        if (code.isEmpty())
            return;
        const QStringView key = lookupKey(code);
        if (!names.contains(key))
            names.insert(key, {unquoted(name), unquoted(addition), unquoted(note), source});
    }

    // A cell's text: a view into the record where it is not quoted, else
    // into a copy kept here.
    QStringView unquoted(QStringView raw)
    {
        QString storage;
        const QStringView text = Csv::cellView(raw, storage);
        if (storage.isNull())
            return text;
        unquotedCells.push_back(storage);
        return unquotedCells.back();
    }

    QHash<QStringView, NameEntry> names;
    std::deque<QString> unquotedCells; // stays put as it grows
};

// A display-list line holds one comma and no line break, so a name with
// either would show cut or split: no name is safer than part of one.
bool fitsDisplayList(QStringView name)
{
    for (const QChar c : name)
        if (c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    return true;
}

class Lookup
{
public:
    explicit Lookup(const MasterNames &masters)
        : exceptionSheets{&masters.masterExceptions, &masters.biosimilarExceptions}
    {
        current.add(masters.master, NameSource::Master);
        current.add(masters.biosimilar, NameSource::Biosimilar);
        deleted.add(masters.deletion, NameSource::Deletion);
    }

    // The brand's own generic name, in the order the masters are asked
    // (see the top of matching.h); null for none.
    const NameEntry *nameFor(QStringView code) const
    {
        for (const ExceptionCodes *sheet : exceptionSheets) {
            if (sheet->isEmpty())
                continue;
            const auto mapped = sheet->constFind(code.toString());
            if (mapped != sheet->constEnd())
                return fitting(current.find(lookupKey(mapped.value())));
        }
        const QStringView key = lookupKey(code);
        if (const NameEntry *name = current.find(key))
            return fitting(name);
        return fitting(deleted.find(key));
    }

private:
    static const NameEntry *fitting(const NameEntry *name)
    {
        return name && fitsDisplayList(name->name) ? name : nullptr;
    }

    NameIndex current;
    NameIndex deleted;
    const ExceptionCodes *exceptionSheets[2];
};

// A view that is never null: a cell a record lacks reads as empty, and
// joining a null view would copy from a null pointer.
QStringView textOf(QStringView view)
{
    return view.isNull() ? QStringView(u"") : view;
}

NameDetails detailsOf(const NameEntry &name)
{
    return {name.source, name.addition.toString(), name.note.toString()};
}

} // namespace

MatchedLines matchBrandsToGenerics(const QStringList &productLines, const MasterNames &masters)
{
    const Texts texts;
    const std::vector<ProductRecord> records = parseProducts(productLines, texts);
    const QSet<QStringView> withGenerics = groupsWithGenerics(records);
    const Lookup lookup(masters);
    RunScanner runs(records);
    MatchedLines matched;
    const auto addLine = [&](const ProductRecord &brand, int position, const NameEntry *name,
                             const QString &otherwise) {
        matched.lines.append(textOf(brand.brand) % QLatin1Char(',') %
                             (name ? textOf(name->name) : QStringView(otherwise)));
        matched.names.append(name ? detailsOf(*name) : NameDetails());
        matched.brandPositions.append(position);
    };
    int k = 1;
    while (k < int(records.size())) {
        const ProductRecord &a = records.at(k);
        if (a.flagged) {
            const NameEntry *name = lookup.nameFor(a.code);
            ++matched.flaggedBrands;
            if (!name)
                ++matched.flaggedWithoutName;
            else if (name->source != NameSource::Deletion)
                ++matched.flaggedWithCurrentName;
            addLine(a, k, name, texts.noGenericName);
            k = runs.nextAfter(k);
            continue;
        }
        // An originator without the flag may still have an official
        // generic name, and generics of its own group: 後発なし only where
        // it has neither.
        if (a.originator) {
            const bool hasGenerics = withGenerics.contains(lookupKey(a.code));
            addLine(a, k, lookup.nameFor(a.code),
                    hasGenerics ? texts.noGenericName : texts.noGenericProduct);
        }
        // A quasi-originator without the flag, like any other record, makes
        // no line.
        ++k;
    }
    return matched;
}
