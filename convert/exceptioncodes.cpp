/*
 * Builds the map from product code to generic-name code out of an exception sheet's CSV records,
 * reading the two cells its layout names and carrying each group's code down to the rows below it.
 */
#include "convert/exceptioncodes.h"

#include "convert/mastersheets.h"
#include "data/csvrecords.h"
#include "data/lines.h"

ExceptionCodes exceptionCodesFrom(const QStringList &records)
{
    ExceptionCodes codes;
    const MasterSheets::Layout layout =
        MasterSheets::findLayout(records).value_or(MasterSheets::headerlessExceptions());
    // A layout found without a product-code column is a names sheet, which gives no mappings.
    if (!layout.isExceptionSheet())
        return codes;
    // Layout columns count from 0 and Csv cells from 1, hence the +1; each record's scan stops
    // once the later of the two cells is read.
    const int genericCell = layout.code + 1;
    const int productCell = layout.productCode + 1;
    const int lastCell = qMax(genericCell, productCell);
    // Kept across records: a row whose code cell is empty inherits the last nonempty code above
    // it.
    QString groupCode;
    for (int i = layout.firstRecord(); i < records.size(); ++i) {
        QString codeStorage, productStorage;
        QStringView productCode;
        Csv::forEachCell(records.at(i), [&](int number, QStringView raw) {
            if (number == genericCell) {
                const QStringView code = Csv::cellView(raw, codeStorage);
                if (!code.isEmpty())
                    groupCode = code.toString();
            } else if (number == productCell) {
                productCode = Csv::cellView(raw, productStorage);
            }
            return number < lastCell;
        });
        if (groupCode.isEmpty() || !isFullProductCode(productCode))
            continue;
        const QString product = productCode.toString();
        if (!codes.contains(product))
            codes.insert(product, groupCode);
    }
    return codes;
}
