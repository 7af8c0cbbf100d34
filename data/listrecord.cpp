/*
 * Writes and reads the record kept beside the display list, one line per entry, each a key, a tab
 * and a value. listRecordText writes the fixed first line, the moment of the run, the line count
 * and a SHA-256 hex hash of the list's bytes, then the sources, dates and per-line maps.
 * parseListRecord checks the first line and passes each entry to readEntry. It keeps the record
 * only when a list-sha256 entry matches the hash of the list bytes it is given. escaped and
 * unescaped carry cell text with tabs and line breaks through these tab-separated lines, and
 * sourceWords ties each NameSource to the word written for it.
 */
#include "data/listrecord.h"

#include <QCryptographicHash>

namespace
{
// Both writing and checking use this line; parseListRecord trims it first, so a carriage return
// before the LF still matches.
const QByteArray firstLine = "ippan list record 1";
constexpr int monthsAList = 6;

// Lowercase hex, 64 characters; parseListRecord compares it with the stored value taken as Latin-1
// bytes.
QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The value is not escaped here, so callers escape free text such as names and selection cells
// themselves; sources and dates go in as they are.
QByteArray line(const char *key, const QString &value)
{
    return QByteArray(key) + '\t' + value.toUtf8() + '\n';
}

void appendSources(QByteArray &text, const char *key, const QStringList &sources)
{
    for (const QString &source : sources)
        text += line(key, source);
}

// NameSource::None has no word, so wordOf(None) gives empty text, sourceOf maps that back to None,
// and readName drops such an entry.
const QPair<NameSource, QString> sourceWords[] = {
    {NameSource::Master, QStringLiteral("master")},
    {NameSource::Biosimilar, QStringLiteral("biosimilar")},
    {NameSource::Deletion, QStringLiteral("deletion")}};

QString wordOf(NameSource source)
{
    for (const auto &word : sourceWords)
        if (word.first == source)
            return word.second;
    return QString();
}

NameSource sourceOf(const QString &word)
{
    for (const auto &known : sourceWords)
        if (known.second == word)
            return known.first;
    return NameSource::None;
}

// A cell's text on one line of the record: its tabs, line breaks and
// backslashes written as \t, \n and \\.
QString escaped(const QString &text)
{
    // Carriage returns are dropped rather than escaped: a cell reading a, CR, LF, b is written as
    // a, backslash, n, b and reads back with a lone line break.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

QString unescaped(const QString &text)
{
    QString out;
    // A backslash before n or t becomes a line break or a tab, and before any other character it
    // becomes that character, so two backslashes give one; a backslash at the very end is kept as
    // it is.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\') || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const QChar next = text.at(++i);
        out += next == QLatin1Char('n')   ? QChar('\n')
               : next == QLatin1Char('t') ? QChar('\t')
                                          : next;
    }
    return out;
}

void readSelection(ListRecord &record, const QString &value)
{
    // The fields are line number, charge, highest generic price and unit, and a missing part reads
    // as empty. An entry is kept only for a positive number and a non-empty charge, and a later
    // entry for the same line replaces an earlier one.
    const QStringList parts = value.split(QLatin1Char('\t'));
    bool ok = false;
    const int number = parts.value(0).toInt(&ok);
    const SelectionDetails details{parts.value(1), parts.value(2), unescaped(parts.value(3))};
    if (ok && number > 0 && details.isValid())
        record.selections.insert(number, details);
}

void readName(ListRecord &record, const QString &value)
{
    // The fields are line number, source word, addition and note; an unknown or empty source word
    // gives None, which drops the entry, as does a number that is not positive.
    const QStringList parts = value.split(QLatin1Char('\t'));
    bool ok = false;
    const int number = parts.value(0).toInt(&ok);
    const NameSource source = sourceOf(parts.value(1));
    if (ok && number > 0 && source != NameSource::None)
        record.names.insert(number, {source, unescaped(parts.value(2)), unescaped(parts.value(3))});
}

void readEntry(ListRecord &record, const QByteArray &key, const QString &value)
{
    // Source keys append, so their order in the file is their order in the lists, while
    // single-valued keys take their last occurrence. An unreadable converted or selection-from
    // value leaves an invalid date, and an unreadable lines value gives 0.
    if (key == "converted") {
        record.converted = QDateTime::fromString(value, Qt::ISODate);
    } else if (key == "lines") {
        record.lines = value.toInt();
    } else if (key == "price-list") {
        record.priceListSources.append(value);
    } else if (key == "master") {
        record.masterSources.append(value);
    } else if (key == "master-date") {
        record.masterDate = value;
    } else if (key == "biosimilar-master") {
        record.biosimilarSources.append(value);
    } else if (key == "biosimilar-date") {
        record.biosimilarDate = value;
    } else if (key == "deletion-list") {
        record.deletionSources.append(value);
    } else if (key == "deletion-date") {
        record.deletionDate = value;
    } else if (key == "name") {
        readName(record, value);
    } else if (key == "selection-list") {
        record.selectionSource = value;
    } else if (key == "selection-from") {
        record.selectionFrom = QDate::fromString(value, Qt::ISODate);
    } else if (key == "selection") {
        readSelection(record, value);
    } else if (key == "transitional") {
        // The value is a line number, a tab and an ISO date; an entry with a non-positive number
        // or an unreadable date is passed over.
        bool ok = false;
        const int number = value.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
        const QDate until = QDate::fromString(value.section(QLatin1Char('\t'), 1, 1), Qt::ISODate);
        if (ok && number > 0 && until.isValid())
            record.transitionalUntil.insert(number, until);
    }
}
} // namespace

QByteArray listRecordText(const ListRecord &record, const QByteArray &listBytes)
{
    QByteArray text = firstLine + '\n';
    // With its offset from UTC, so that the moment reads the same anywhere.
    const QDateTime converted = record.converted.toOffsetFromUtc(record.converted.offsetFromUtc());
    text += line("converted", converted.toString(Qt::ISODate));
    text += line("lines", QString::number(record.lines));
    // The hash ties the record to these exact bytes: a change of even one byte in the list makes
    // parseListRecord refuse the record.
    text += line("list-sha256", QString::fromLatin1(hashOf(listBytes)));
    appendSources(text, "price-list", record.priceListSources);
    appendSources(text, "master", record.masterSources);
    if (!record.masterDate.isEmpty())
        text += line("master-date", record.masterDate);
    appendSources(text, "biosimilar-master", record.biosimilarSources);
    if (!record.biosimilarDate.isEmpty())
        text += line("biosimilar-date", record.biosimilarDate);
    appendSources(text, "deletion-list", record.deletionSources);
    if (!record.deletionDate.isEmpty())
        text += line("deletion-date", record.deletionDate);
    // QMap iterates in ascending key order, so these entries come out sorted by line.
    for (auto it = record.transitionalUntil.constBegin(); it != record.transitionalUntil.constEnd();
         ++it)
        text += line("transitional",
                     QString::number(it.key()) + '\t' + it.value().toString(Qt::ISODate));
    if (!record.selectionSource.isEmpty())
        text += line("selection-list", record.selectionSource);
    if (record.selectionFrom.isValid())
        text += line("selection-from", record.selectionFrom.toString(Qt::ISODate));
    for (auto it = record.selections.constBegin(); it != record.selections.constEnd(); ++it)
        text += line("selection",
                     QStringList{QString::number(it.key()), escaped(it.value().charge),
                                 escaped(it.value().highestGenericPrice), escaped(it.value().unit)}
                         .join(QLatin1Char('\t')));
    for (auto it = record.names.constBegin(); it != record.names.constEnd(); ++it)
        text += line("name", QStringList{QString::number(it.key()), wordOf(it.value().source),
                                         escaped(it.value().addition), escaped(it.value().note)}
                                 .join(QLatin1Char('\t')));
    return text;
}

std::optional<ListRecord> parseListRecord(const QByteArray &text, const QByteArray &listBytes)
{
    // A final LF leaves an empty last piece, which is skipped like any other line without a tab.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != firstLine)
        return std::nullopt;
    ListRecord record;
    bool ofThisList = false;
    for (const QByteArray &entry : lines.mid(1)) {
        const int tab = entry.indexOf('\t');
        // Either no tab or an empty key before it: the line is passed over.
        if (tab <= 0)
            continue;
        const QByteArray key = entry.left(tab);
        const QString value = QString::fromUtf8(entry.mid(tab + 1)).trimmed();
        // With several list-sha256 lines the last one decides; with none at all the record is
        // refused.
        if (key == "list-sha256")
            ofThisList = value.toLatin1() == hashOf(listBytes);
        else
            readEntry(record, key, value);
    }
    if (!ofThisList)
        return std::nullopt;
    return record;
}

bool isOlderThanHalfAYear(const QDate &masterDate, const QDate &today)
{
    // Months are calendar months, clamped at month end: a master of the 31st of August reaches six
    // months on the last day of February and is older from the first of March. An invalid date is
    // never older.
    return masterDate.isValid() && masterDate.addMonths(monthsAList) < today;
}
