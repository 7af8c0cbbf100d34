/*
 * Reads the 選定療養 list by its header words. The first of the leading rows that holds both the
 * product-code column and a 価格差 share column fixes the layout; the 後発医薬品最高価格 and 規格 columns may be
 * absent. read finds that layout again and takes the first date in the rows above the header. It
 * then collects each later row that has a full product code and a numeric charge.
 */
#include "convert/selectionlist.h"

#include "convert/sheetheader.h"
#include "data/japanesedates.h"
#include "data/lines.h"

#include <QRegularExpression>

namespace SelectionList
{
namespace
{
const QString productCodeHeader = QStringLiteral("薬価基準収載医薬品コード");
const QString highestGenericHeader = QStringLiteral("後発医薬品最高価格");
const QString unitHeader = QStringLiteral("規格");

// These are indices into a row; -1 marks a column not found, and value(-1) then gives an empty
// cell.
struct Layout {
    int headerRow = -1;
    int productCode = -1;
    int charge = -1;
    int highestGeneric = -1;
    int unit = -1;
};

int columnOf(const QStringList &cells, const QString &header)
{
    return SheetHeader::columnWhere(cells,
                                    [&header](const QString &cell) { return cell == header; });
}

// 価格差の２分の１, 価格差の４分の１, in either width.
int chargeColumnOf(const QStringList &cells)
{
    // The pattern is static, so it is built once. ".+" takes any denominator, so both 価格差の２分の１ and
    // 価格差の４分の１ match.
    static const QRegularExpression share(QStringLiteral("^価格差の.+分の[1１]$"));
    return SheetHeader::columnWhere(
        cells, [](const QString &cell) { return share.match(cell).hasMatch(); });
}

std::optional<Layout> layoutOfHeader(const QStringList &cells, int row)
{
    const Layout layout{row, columnOf(cells, productCodeHeader), chargeColumnOf(cells),
                        columnOf(cells, highestGenericHeader), columnOf(cells, unitHeader)};
    if (layout.productCode < 0 || layout.charge < 0)
        return std::nullopt;
    return layout;
}

std::optional<Layout> findLayout(const QVector<QStringList> &rows)
{
    return SheetHeader::find<Layout>(rows, layoutOfHeader);
}

// The date in the rows above the header, written as 「※令和８年６月１日から」.
QDate startDate(const QVector<QStringList> &rows, const Layout &layout)
{
    // Rows are scanned top down and cells left to right. The first valid date wins, and none gives
    // an invalid QDate.
    for (int row = 0; row < layout.headerRow; ++row)
        for (const QString &cell : rows.at(row)) {
            const QDate date = findJapaneseDate(cell);
            if (date.isValid())
                return date;
        }
    return QDate();
}

bool isAmount(const QString &text)
{
    bool ok = false;
    // Empty text or text that is not a number fails, so such a row is passed over.
    text.toDouble(&ok);
    return ok;
}
} // namespace

bool isSelectionList(const QVector<QStringList> &rows)
{
    return findLayout(rows).has_value();
}

std::optional<List> read(const QVector<QStringList> &rows)
{
    const std::optional<Layout> layout = findLayout(rows);
    if (!layout)
        return std::nullopt;
    List list;
    list.from = startDate(rows, *layout);
    for (int row = layout->headerRow + 1; row < rows.size(); ++row) {
        const QStringList &cells = rows.at(row);
        const QString code = cells.value(layout->productCode).trimmed();
        const QString charge = cells.value(layout->charge).trimmed();
        // A row without a product code or a charge is no product's.
        if (!isFullProductCode(code) || !isAmount(charge) || list.products.contains(code))
            continue;
        list.products.insert(code, {charge, cells.value(layout->highestGeneric).trimmed(),
                                    cells.value(layout->unit).trimmed()});
    }
    if (list.products.isEmpty())
        return std::nullopt;
    return list;
}
} // namespace SelectionList
