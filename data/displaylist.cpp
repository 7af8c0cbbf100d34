#include "data/displaylist.h"

#include "data/boundedread.h"
#include "data/datafiles.h"
#include "data/datafolder.h"
#include "data/lines.h"
#include "data/textdecoding.h"

#include <QFile>
#include <QTextStream>

namespace
{
// At most `maxBytes` of the folder's file; `cut` tells whether it held more.
std::optional<Problem> readFile(const DataFolder &folder, const QString &name, qint64 maxBytes,
                                QByteArray &bytes, bool &cut)
{
    QFile file;
    if (std::optional<Problem> problem = folder.open(name, file))
        return problem;
    if (std::optional<Problem> problem = readAtMost(file, maxBytes, bytes, cut))
        return problem->about(folder.filePath(name));
    return std::nullopt;
}

// Reads one line of at most maxCellChars characters; the rest of a longer
// line is passed over, so it never shows as a line of its own.
bool readBoundedLine(QTextStream &in, QString &line)
{
    if (!in.readLineInto(&line, DataFiles::maxCellChars))
        return false;
    QString rest;
    for (qsizetype piece = line.size(); piece == DataFiles::maxCellChars;) {
        if (!in.readLineInto(&rest, DataFiles::maxCellChars))
            break;
        piece = rest.size();
    }
    return true;
}

QVector<DisplayRow> rowsOf(QString &text)
{
    QVector<DisplayRow> rows;
    QTextStream in(&text, QIODevice::ReadOnly);
    QString line;
    while (rows.size() < DataFiles::displayListMaxLines && readBoundedLine(in, line)) {
        QStringView brand, generic;
        pickFields(line, {1, 2}, {&brand, &generic});
        DisplayRow row;
        row.brand = brand.toString();
        row.generic = generic.toString();
        rows.append(row);
    }
    return rows;
}

// The record's entries for its lines, put on the rows they are about.
void applyRecord(const ListRecord &record, QVector<DisplayRow> &rows)
{
    for (auto it = record.transitionalUntil.constBegin(); it != record.transitionalUntil.constEnd();
         ++it)
        if (it.key() <= rows.size())
            rows[it.key() - 1].transitionalUntil = it.value();
    for (auto it = record.names.constBegin(); it != record.names.constEnd(); ++it)
        if (it.key() <= rows.size())
            rows[it.key() - 1].name = it.value();
    for (auto it = record.selections.constBegin(); it != record.selections.constEnd(); ++it)
        if (it.key() <= rows.size())
            rows[it.key() - 1].selection = it.value();
}
} // namespace

DisplayList readDisplayList(const DataFolder &folder)
{
    DisplayList list;
    QByteArray bytes;
    bool cut = false;
    if ((list.problem =
             readFile(folder, DataFiles::displayList, DataFiles::displayListMaxBytes, bytes, cut)))
        return list;
    DecodedText decoded = decodeText(bytes, folder.codec(), cut);
    // Names read in the wrong encoding would show garbled: wrong names.
    if (decoded.problem) {
        list.problem = decoded.problem->about(folder.filePath(DataFiles::displayList));
        return list;
    }
    list.opened = true;
    list.rows = rowsOf(decoded.text);
    QByteArray record;
    bool recordCut = false;
    if (!readFile(folder, DataFiles::listRecord, DataFiles::listRecordMaxBytes, record, recordCut))
        list.record = parseListRecord(record, bytes);
    if (list.record)
        applyRecord(*list.record, list.rows);
    return list;
}
