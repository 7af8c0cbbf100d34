/*
 * Finds where a master sheet's columns are by matching header cells against fixed header words,
 * and supplies fixed layouts for headerless sheets. It also reads a names sheet's kind and date
 * from the rows above its header. findLayout gives SheetHeader::find a test that a row names both
 * the code and the name column. The optional columns stay -1 when their words are absent. kindOf
 * and titleDate take the title rows that titleRows cuts off above the found header.
 */
#include "convert/mastersheets.h"

#include "convert/sheetheader.h"
#include "data/csvrecords.h"
#include "data/japanesedates.h"

namespace MasterSheets
{
namespace
{
const QString codeHeader = QStringLiteral("一般名コード");
const QString nameHeader = QStringLiteral("一般名処方の標準的な記載");
const QString additionHeader = QStringLiteral("一般名処方加算対象");
const QString noteHeader = QStringLiteral("備考");
const QString productCodeHeader = QStringLiteral("薬価基準収載医薬品コード");

// What title rows and file names say of the kind, in either order of
// finding: the words of a biosimilar master and of a deletion list.
const QStringList biosimilarTitleWords{QStringLiteral("バイオ")};
const QStringList deletionTitleWords{QStringLiteral("削除")};
const QStringList biosimilarFileWords{QStringLiteral("_bs_"), QStringLiteral("_bs."),
                                      QStringLiteral("bs_")};
const QStringList deletionFileWords{QStringLiteral("sakujo"), QStringLiteral("削除")};

int columnOf(const QStringList &cells, const QString &header)
{
    // Cells match by prefix, so a header cell with text after the word still finds its column.
    return SheetHeader::columnWhere(
        cells, [&header](const QString &cell) { return cell.startsWith(header); });
}

std::optional<Layout> layoutOfHeader(const QStringList &cells, int row)
{
    Layout layout;
    layout.headerRow = row;
    layout.code = columnOf(cells, codeHeader);
    layout.name = columnOf(cells, nameHeader);
    // A row lacking either required header is no header row, and the search goes on.
    if (layout.code < 0 || layout.name < 0)
        return std::nullopt;
    layout.addition = columnOf(cells, additionHeader);
    layout.note = columnOf(cells, noteHeader);
    layout.productCode = columnOf(cells, productCodeHeader);
    return layout;
}

bool containsAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words)
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

std::optional<Layout> findLayout(const QVector<QStringList> &rows)
{
    return SheetHeader::find<Layout>(rows, layoutOfHeader);
}

std::optional<Layout> findLayout(const QStringList &records)
{
    return findLayout(Csv::rows(records, SheetHeader::rowsSearched));
}

Layout headerlessNames()
{
    Layout layout;
    // The names index skips records of fewer than seven cells; code and name keep their default
    // columns 1 and 2.
    layout.fewestCells = 7;
    return layout;
}

Layout headerlessExceptions()
{
    Layout layout;
    // The product code is in column 5 (cell 6) and the code keeps column 1; headerRow -1 makes
    // firstRecord 0.
    layout.productCode = 5;
    return layout;
}

QVector<QStringList> titleRows(const QVector<QStringList> &rows, const Layout &layout)
{
    // With no header (headerRow -1), qMax gives 0 title rows; a header at row 3 gives rows 0 to 2.
    return rows.mid(0, qMax(0, layout.headerRow));
}

Kind kindOf(const QVector<QStringList> &titleRows, const QString &fileName)
{
    // Each row is tested for both kinds' words before the next row, so the first row naming either
    // decides; the file name is consulted only when no title row does.
    for (const QStringList &row : titleRows) {
        const QString title = row.join(QLatin1Char(' '));
        if (containsAny(title, biosimilarTitleWords))
            return Kind::Biosimilar;
        if (containsAny(title, deletionTitleWords))
            return Kind::Deletion;
    }
    // Biosimilar words are tried before deletion words, and both ignore case.
    if (containsAny(fileName, biosimilarFileWords))
        return Kind::Biosimilar;
    if (containsAny(fileName, deletionFileWords))
        return Kind::Deletion;
    return Kind::Master;
}

QString titleDate(const QVector<QStringList> &titleRows)
{
    for (const QStringList &row : titleRows)
        for (const QString &cell : row)
            if (parseJapaneseDate(cell).isValid())
                return cell.trimmed();
    return QString();
}
} // namespace MasterSheets
