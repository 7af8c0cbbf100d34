/*
 * Reads a raw list file from a device into lines (the product list) or CSV records (the master),
 * within fixed byte, character, record and cell limits. readText reads at most rawListMaxBytes,
 * decodes them with decodeText and caps the text at rawListMaxChars, noting in ListText whether
 * anything was cut and keeping any encoding problem aside. Each reader then splits or parses the
 * text, drops the text, and checks in a fixed order: line or cell length, then a cut input, then
 * encoding. The output argument is assigned only when no problem is returned.
 */
#include "data/rawlists.h"

#include "data/boundedread.h"
#include "data/csvrecords.h"
#include "data/datafiles.h"
#include "data/textdecoding.h"

namespace
{
// Among the checked first lines, any with fewer commas than this is passed to checkMessage.
constexpr int fewestHeaderCommas = 10;
// genericNameRecords drops records with fewer CSV cells than this.
constexpr int fewestGenericRecordCells = 7;

Problem tooManyBytes()
{
    return Problem::over(Problem::TooManyBytes, DataFiles::rawListMaxBytes);
}

// cut is set either by readAtMost stopping at the byte limit or by the character cap below.
struct ListText {
    QString text;
    bool cut = false; // the list went on past the bytes or characters read
    std::optional<Problem> encodingProblem;
};

std::optional<Problem> readText(QIODevice &device, QTextCodec *codec, ListText &read)
{
    QByteArray bytes;
    if (std::optional<Problem> failure =
            readAtMost(device, DataFiles::rawListMaxBytes, bytes, read.cut))
        return failure;
    DecodedText decoded = decodeText(bytes, codec, read.cut);
    bytes.clear(); // a list's bytes, text and records are not held all at once
    read.text = std::move(decoded.text);
    read.encodingProblem = decoded.problem;
    // The cap is applied after decoding, so a list can be cut here even when all of its bytes were
    // read; squeeze frees the capacity truncate leaves.
    if (read.text.size() > DataFiles::rawListMaxChars) {
        read.text.truncate(int(DataFiles::rawListMaxChars));
        read.text.squeeze();
        read.cut = true;
    }
    // The encoding problem is not returned here; each caller returns it only after its own size
    // checks pass.
    return std::nullopt;
}

// The lines of `text` as a text stream reads them: ended by LF or CRLF (a
// CR at the very end is dropped too), the last one without a line end.
QStringList firstLines(QStringView text, int maxLines)
{
    QStringList lines;
    // Stops after maxLines lines, so text past them is never split. Example: "a\r\nb\n" gives "a"
    // at start 0, then "b" at start 3; start becomes 5, the text's size, so no empty last line is
    // added.
    for (qsizetype start = 0; start < text.size() && lines.size() < maxLines;) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = feed < 0 ? text.size() : feed;
        QStringView line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line.toString());
        start = end + 1;
    }
    return lines;
}
} // namespace

// A position past the data reads as 0 commas and gets one message before the loop stops. Example:
// commas {9} gives checkMessage(0, 9), then checkMessage(1, 0), then the loop breaks.
void checkFirstLines(const QVector<int> &commas, const CheckMessage &checkMessage)
{
    for (int position = 0; position < checkedProductLines; ++position) {
        const int count = commas.value(position, 0);
        if (count < fewestHeaderCommas)
            checkMessage(position, count);
        if (position >= commas.size())
            break; // the data ended here
    }
}

std::optional<Problem> readProductList(QIODevice &device, QTextCodec *codec,
                                       const CheckMessage &checkMessage, QStringList &lines)
{
    ListText read;
    if (std::optional<Problem> failure = readText(device, codec, read))
        return failure;
    QStringList found = firstLines(read.text, DataFiles::rawListMaxRecords);
    read.text.clear();
    QVector<int> commas;
    // Only lines that exist are counted, so commas may be shorter than checkedProductLines;
    // checkFirstLines reports the gap.
    for (int i = 0; i < qMin(checkedProductLines, int(found.size())); ++i)
        commas.append(found.at(i).count(QLatin1Char(',')));
    checkFirstLines(commas, checkMessage);
    // A single overlong line fails the whole read.
    for (const QString &line : qAsConst(found))
        if (line.size() > DataFiles::maxCellChars)
            return Problem::over(Problem::LineTooLong, DataFiles::maxCellChars);
    // A cut input fails only when fewer than rawListMaxRecords lines were found; once the line
    // limit is reached, firstLines would have ignored the cut tail anyway.
    if (read.cut && found.size() < DataFiles::rawListMaxRecords)
        return tooManyBytes();
    if (read.encodingProblem)
        return read.encodingProblem;
    lines = std::move(found);
    return std::nullopt;
}

std::optional<Problem> readMasterRecords(QIODevice &device, QTextCodec *codec, QStringList &records)
{
    ListText read;
    if (std::optional<Problem> failure = readText(device, codec, read))
        return failure;
    // The record and cell limits are handed to the parser, which reports an overlong cell in its
    // result instead of failing.
    Csv::Records parsed =
        Csv::readRecords(read.text, DataFiles::rawListMaxRecords, DataFiles::maxCellChars);
    read.text.clear();
    if (parsed.overlongCell)
        return Problem::over(Problem::CellTooLong, DataFiles::maxCellChars);
    // Same rule as for the product list: a cut counts only while the record limit was not reached.
    if (read.cut && parsed.records.size() < DataFiles::rawListMaxRecords)
        return tooManyBytes();
    if (read.encodingProblem)
        return read.encodingProblem;
    records = std::move(parsed.records);
    return std::nullopt;
}

// Record order is kept; only short records are dropped.
QStringList genericNameRecords(const QStringList &records)
{
    QStringList kept;
    for (const QString &record : records)
        if (Csv::cellCount(record) >= fewestGenericRecordCells)
            kept.append(record);
    return kept;
}
