/*
 * Reference implementation of the display-list conversion: it reads the masters' CSV texts into
 * Sheet records and walks the product lines, turning brand records into "brand,generic name"
 * lines. literalMatching builds one Sheet per master with sheetOf, which also finds each header.
 * For each brand it asks genericNameOf, which tries the exception sheets through mappedCode, then
 * the current masters and the deletion list through firstWithKey, and filters the answer with
 * fitting. Product lines are split with plainSplit, which ignores quotes, while masters go through
 * literalRecords, which honours them.
 */
#include "support/literalmatching.h"

#include "convert/matching.h"

#include <QCoreApplication>

#include <optional>

namespace
{
// Cells are counted from 1; a number past the last cell gives a null string, so short records read
// as missing cells.
QString field(const QStringList &fields, int number)
{
    return number <= fields.size() ? fields.at(number - 1) : QString();
}

// Splits at every comma with no quote handling, so a quoted comma in a product line starts a new
// field.
QStringList plainSplit(const QString &line)
{
    return line.split(',', Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// The key drops the last three characters: "123456789ABC" keys as "123456789", and a code of three
// characters or fewer keys as empty.
QString keyOf(QString code)
{
    code.chop(3);
    return code;
}

bool flagged(const QStringList &fields)
{
    return field(fields, ProductField::Flag) == "1" || field(fields, ProductField::Flag) == "○";
}

// Whether a lone quote (one not doubled) comes anywhere from `from` on.
bool closingQuoteFollows(const QString &text, int from)
{
    // Doubled quotes are stepped over as a pair: in `a""b"` from 0, the pair at 1 is skipped and
    // the quote at 4 answers true.
    for (int i = from; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '"')
            ++i;
        else
            return true;
    }
    return false;
}

bool isFullProductCode(const QString &code)
{
    if (code.size() != 12)
        return false;
    for (QChar c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A sheet's header: the first of its first ten records that has a cell
// beginning with 一般名コード and one beginning with 一般名処方の標準的な記載.
struct Sheet {
    QVector<QStringList> records;
    int firstRecord = 0;    // after the header
    int code = 2, name = 3; // cells, counted from 1
    int addition = 0, note = 0, productCode = 0;
    // Stays true when no header is found; firstWithKey then skips records of fewer than seven
    // cells.
    bool headerless = true;
};

int cellStarting(const QStringList &record, const QString &text)
{
    for (int i = 0; i < record.size(); ++i)
        if (record.at(i).trimmed().startsWith(text))
            return i + 1;
    return 0;
}

Sheet sheetOf(const QString &text, bool exceptions)
{
    Sheet sheet;
    // A null text gives a sheet with no records, so every lookup in it finds nothing.
    sheet.records = text.isNull() ? QVector<QStringList>() : literalRecords(text);
    if (exceptions)
        sheet.productCode = 6;
    for (int i = 0; i < sheet.records.size() && i < 10; ++i) {
        const QStringList &record = sheet.records.at(i);
        const int code = cellStarting(record, "一般名コード");
        const int name = cellStarting(record, "一般名処方の標準的な記載");
        if (code == 0 || name == 0)
            continue;
        sheet.headerless = false;
        // The header and every record before it are left out of all lookups.
        sheet.firstRecord = i + 1;
        sheet.code = code;
        sheet.name = name;
        sheet.addition = cellStarting(record, "一般名処方加算対象");
        sheet.note = cellStarting(record, "備考");
        sheet.productCode = cellStarting(record, "薬価基準収載医薬品コード");
        break;
    }
    return sheet;
}

// The generic-name code an exception sheet maps `productCode` to; null
// when it maps none.
QString mappedCode(const QString &productCode, const Sheet &exceptions)
{
    if (exceptions.productCode == 0)
        return QString();
    QString groupCode;
    for (int i = exceptions.firstRecord; i < exceptions.records.size(); ++i) {
        const QStringList &record = exceptions.records.at(i);
        // A row with an empty code cell keeps the code of the nearest row above that had one, so a
        // group's later product rows map to that code.
        if (!field(record, exceptions.code).isEmpty())
            groupCode = field(record, exceptions.code);
        const QString product = field(record, exceptions.productCode);
        if (!groupCode.isEmpty() && isFullProductCode(product) && product == productCode)
            return groupCode;
    }
    return QString();
}

struct Found {
    QString name;
    NameDetails details;
};

// The first record of the names sheets, in order, whose code has the key
// of `code`.
std::optional<Found> firstWithKey(const QString &code,
                                  const QVector<std::pair<const Sheet *, NameSource>> &sheets)
{
    for (const auto &[sheet, source] : sheets)
        for (int i = sheet->firstRecord; i < sheet->records.size(); ++i) {
            const QStringList &record = sheet->records.at(i);
            // Without a header, short records such as titles or blank lines are not taken as data.
            if (sheet->headerless && record.size() < 7)
                continue;
            const QString genericCode = field(record, sheet->code);
            // Codes match on their keys only, so the sheet's code may differ from the asked one in
            // its last three characters.
            if (genericCode.isEmpty() || keyOf(genericCode) != keyOf(code))
                continue;
            return Found{field(record, sheet->name),
                         {source, sheet->addition ? field(record, sheet->addition) : QString(),
                          sheet->note ? field(record, sheet->note) : QString()}};
        }
    return std::nullopt;
}

std::optional<Found> fitting(const std::optional<Found> &found)
{
    // The output line joins brand and name with a comma. A name with a comma or line break would
    // add cells or lines there, so it counts as no name.
    if (!found || found->name.contains(',') || found->name.contains('\n') ||
        found->name.contains('\r'))
        return std::nullopt;
    return found;
}

struct Masters {
    Sheet master, masterExceptions, biosimilar, biosimilarExceptions, deletion;
};

// The brand's name: through an exception sheet, else its own key in the
// current masters, else in the deletion list.
std::optional<Found> genericNameOf(const QStringList &brand, const Masters &m)
{
    const QString code = field(brand, ProductField::Code);
    const QVector<std::pair<const Sheet *, NameSource>> current{
        {&m.master, NameSource::Master}, {&m.biosimilar, NameSource::Biosimilar}};
    QString mapped = mappedCode(code, m.masterExceptions);
    if (mapped.isNull())
        mapped = mappedCode(code, m.biosimilarExceptions);
    if (!mapped.isNull())
        return fitting(firstWithKey(mapped, current));
    if (const std::optional<Found> found = firstWithKey(code, current))
        return fitting(found);
    return fitting(firstWithKey(code, {{&m.deletion, NameSource::Deletion}}));
}

// Whether a generic (後発品 or ★ in field 10) of the brand's group is on the
// price list.
bool hasGenerics(const QStringList &brand, const QStringList &productLines)
{
    const QString key = keyOf(field(brand, ProductField::Code));
    if (key.isEmpty())
        return false;
    // Starts at 1, past the product list's header line.
    for (int i = 1; i < productLines.size(); ++i) {
        const QStringList product = plainSplit(productLines.at(i));
        const QString mark = field(product, ProductField::GenericMark);
        if ((mark == "後発品" || mark == "★") && keyOf(field(product, ProductField::Code)) == key)
            return true;
    }
    return false;
}
} // namespace

QVector<QStringList> literalRecords(const QString &text, int maxRecords)
{
    QVector<QStringList> records;
    int pos = 0;
    const int n = text.size();
    while (pos < n && records.size() < maxRecords) {
        QStringList cells;
        for (;;) {
            QString cell;
            // A cell is quoted only when it starts with a quote and a lone quote follows
            // somewhere; otherwise the opening quote stays as text. Since that lone quote exists,
            // the inner loop always reaches it before the end.
            if (pos < n && text[pos] == '"' && closingQuoteFollows(text, pos + 1)) {
                for (++pos;; ++pos) {
                    if (text[pos] == '"' && pos + 1 < n && text[pos + 1] == '"') {
                        cell += '"';
                        ++pos;
                    } else if (text[pos] == '"') {
                        ++pos;
                        break;
                    } else {
                        cell += text[pos];
                    }
                }
            }
            bool lastWasCr = false;
            // Text after a closing quote, up to the next comma or line feed, joins the same cell:
            // `"a"b,` reads as `ab`.
            while (pos < n && text[pos] != ',' && text[pos] != '\n') {
                lastWasCr = text[pos] == '\r';
                cell += text[pos++];
            }
            if (pos < n && text[pos] == ',') {
                cells << cell;
                ++pos;
                continue;
            }
            // A trailing carriage return is dropped only before a line feed; at the very end of
            // the text it stays in the cell.
            if (pos < n && lastWasCr) // CRLF
                cell.chop(1);
            cells << cell;
            ++pos; // past the line feed, or past the end
            break;
        }
        records << cells;
    }
    return records;
}

QVector<LiteralLine> literalMatching(const QStringList &productLines, const LiteralMasters &masters)
{
    using namespace ProductField;
    const QString originator = QCoreApplication::translate("MainWindow", "先発品");
    const QString quasiOriginator = QCoreApplication::translate("MainWindow", "準先発品");
    const QString noGenericProduct = QCoreApplication::translate("MainWindow", "後発なし");
    const Masters sheets{sheetOf(masters.master, false), sheetOf(masters.masterExceptions, true),
                         sheetOf(masters.biosimilar, false),
                         sheetOf(masters.biosimilarExceptions, true),
                         sheetOf(masters.deletion, false)};
    QVector<LiteralLine> lines;
    const int n = productLines.size();
    int k = 1;
    while (k < n) {
        const int brandAt = k;
        const QStringList brand = plainSplit(productLines.at(k));
        // A 準先発品 record without the flag counts as a brand record but falls into neither branch
        // below, so it gets no line.
        const bool brandRecord = flagged(brand) || field(brand, Category) == originator ||
                                 field(brand, Category) == quasiOriginator;
        if (brandRecord && flagged(brand)) {
            // The run scan: where the walk goes on.
            int m = k + 1;
            for (;;) {
                if (m >= n) {
                    // A last line that continues the brand's group unflagged and not as 先発品 leaves
                    // k at the brand, so the walk revisits the lines after it; otherwise the walk
                    // ends.
                    const QStringList last = plainSplit(productLines.at(n - 1));
                    const bool walkComesBack = field(last, Group) == field(brand, Group) &&
                                               !flagged(last) &&
                                               field(last, Category) != originator;
                    if (!walkComesBack)
                        k = n - 1;
                    break;
                }
                const QStringList scanned = plainSplit(productLines.at(m));
                // Flagged records repeating the brand's group, secondary key and brand are passed
                // over, with no lines of their own.
                const bool repeat = flagged(scanned) &&
                                    field(scanned, Group) == field(brand, Group) &&
                                    field(scanned, SecondaryKey) == field(brand, SecondaryKey) &&
                                    field(scanned, Brand) == field(brand, Brand);
                if (repeat) {
                    ++m;
                    continue;
                }
                const bool foreignStop = field(scanned, Group) != field(brand, Group) ||
                                         flagged(scanned) || field(scanned, Category) == originator;
                // Another group, another flagged record or a 先発品 ends the run before line m, so m
                // is visited next.
                if (foreignStop) {
                    k = m - 1;
                    break;
                }
                const bool matchStop = field(scanned, MatchText).contains(field(scanned, Group));
                // A line whose match text contains its group ends the run with itself, so the walk
                // resumes after it.
                if (matchStop) {
                    k = m;
                    break;
                }
                ++m;
            }
            // The name does not depend on the scan; a flagged brand without one reads 一般名なし.
            const std::optional<Found> name = genericNameOf(brand, sheets);
            lines.append({field(brand, Brand) + "," + (name ? name->name : "一般名なし"), brandAt,
                          name ? name->details : NameDetails()});
        } else if (brandRecord && field(brand, Category) == originator) {
            const std::optional<Found> name = genericNameOf(brand, sheets);
            // A 先発品 without a name reads 一般名なし when a generic of its group is listed, and the
            // translated 後発なし otherwise.
            const QString otherwise =
                hasGenerics(brand, productLines) ? "一般名なし" : noGenericProduct;
            lines.append({field(brand, Brand) + "," + (name ? name->name : otherwise), brandAt,
                          name ? name->details : NameDetails()});
        }
        ++k;
    }
    return lines;
}

QStringList literalLines(const QStringList &productLines, const QString &genericListText,
                         const QString &exceptionListText)
{
    LiteralMasters masters;
    // The biosimilar, biosimilar-exception and deletion texts stay null, so those sheets have no
    // records.
    masters.master = genericListText;
    masters.masterExceptions = exceptionListText;
    QStringList lines;
    for (const LiteralLine &line : literalMatching(productLines, masters))
        lines.append(line.line);
    return lines;
}
