#include "convert/exceptioncodes.h"
#include "convert/matching.h"
#include "data/csvrecords.h"
#include "data/datafiles.h"
#include "data/rawlists.h"
#include "data/workbook.h"
#include "support/literalmatching.h"
#include "support/packages.h"
#include "support/splitting.h"

#include <QBuffer>
#include <QString>
#include <QTextCodec>
#include <cstdint>
#include <cstdlib>

namespace
{
// The fast reader and the literal one must read the same records and cells.
void compareRecords(const QString &text)
{
    const QStringList fast = Csv::readRecords(text, 30000, DataFiles::maxCellChars).records;
    const QVector<QStringList> literal = literalRecords(text);
    if (fast.size() != literal.size())
        std::abort();
    for (int i = 0; i < fast.size(); ++i)
        if (splitRecord(fast.at(i)) != literal.at(i))
            std::abort();
}

// The bounded file readers take the raw bytes as a file would give them:
// whatever they accept must be what the plain reading gives.
void checkReaders(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QBuffer products;
    products.setData(bytes);
    products.open(QIODevice::ReadOnly);
    QStringList lines;
    if (!readProductList(
            products, utf8, [](int, int) {}, lines) &&
        lines.size() > DataFiles::rawListMaxRecords)
        std::abort();

    QBuffer master;
    master.setData(bytes);
    master.open(QIODevice::ReadOnly);
    QStringList records;
    if (!readMasterRecords(master, utf8, records) &&
        records !=
            Csv::readRecords(QString::fromUtf8(bytes), 30000, DataFiles::maxCellChars).records &&
        !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
        !bytes.startsWith("\xFE\xFF"))
        std::abort();
}

// A workbook whose worksheet and shared strings are the fuzzer's bytes:
// the reader must end with sheets or a reason, never fault, and keep its
// bounds.
void checkWorkbook(const QByteArray &sheet, const QByteArray &shared)
{
    QMap<QString, QByteArray> parts = workbookParts(QByteArray(), QByteArray(""));
    parts["xl/worksheets/sheet1.xml"] = sheet;
    parts["xl/sharedStrings.xml"] = shared;
    QBuffer package;
    package.setData(zipPackage(parts));
    package.open(QIODevice::ReadOnly);
    const Workbook::Content content = Workbook::read(package);
    if (content.problem && !content.sheets.isEmpty())
        std::abort();
    for (const Workbook::Sheet &read : content.sheets) {
        if (read.rows.size() > Workbook::maxRows)
            std::abort();
        for (const QStringList &row : read.rows)
            if (row.size() > Workbook::maxColumns || row.size() != read.rows.first().size())
                std::abort();
    }
}

// The fast matching and the literal reference must give the same lines,
// from the same brand records, with the same names' details.
void compareMatching(const QStringList &productLines, const LiteralMasters &texts)
{
    const auto records = [](const QString &text) {
        return Csv::readRecords(text, 30000, DataFiles::maxCellChars).records;
    };
    MasterNames masters;
    masters.master = records(texts.master);
    masters.masterExceptions = exceptionCodesFrom(records(texts.masterExceptions));
    masters.biosimilar = records(texts.biosimilar);
    masters.biosimilarExceptions = exceptionCodesFrom(records(texts.biosimilarExceptions));
    masters.deletion = records(texts.deletion);
    const MatchedLines fast = matchBrandsToGenerics(productLines, masters);
    const QVector<LiteralLine> literal = literalMatching(productLines, texts);
    if (fast.lines.size() != literal.size())
        std::abort();
    for (int i = 0; i < literal.size(); ++i)
        if (fast.lines.at(i) != literal.at(i).line ||
            fast.brandPositions.at(i) != literal.at(i).position ||
            !(fast.names.at(i) == literal.at(i).name))
            std::abort();
}
} // namespace

// Input layout, parts split at NUL bytes: product lines (ending at "\n"),
// the master's names sheet, its exception sheet, a worksheet's XML and the
// shared strings' XML of a workbook, the deletion list, the biosimilar
// master's names sheet and its exception sheet. A part that is not there
// is no such file; without a NUL every line is a product line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QList<QByteArray> parts = bytes.split('\0');
    const auto text = [&parts](int i) {
        return parts.size() > i ? QString::fromUtf8(parts.at(i)) : QString();
    };
    const QStringList productLines = QString::fromUtf8(parts.at(0)).split(QLatin1Char('\n'));
    LiteralMasters masters;
    masters.master = parts.size() > 1 ? text(1) : QString("");
    masters.masterExceptions = text(2);
    masters.deletion = text(5);
    masters.biosimilar = text(6);
    masters.biosimilarExceptions = text(7);

    checkReaders(parts.size() > 1 ? parts.at(1) : parts.at(0));
    if (parts.size() > 3)
        checkWorkbook(parts.at(3), parts.size() > 4 ? parts.at(4) : QByteArray());
    for (const QString &sheet : {masters.master, masters.masterExceptions, masters.deletion,
                                 masters.biosimilar, masters.biosimilarExceptions})
        if (!sheet.isNull())
            compareRecords(sheet);
    compareMatching(productLines, masters);
    return 0;
}
