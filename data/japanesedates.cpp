#include "data/japanesedates.h"

namespace
{
// The latest first.
const Era eras[] = {{"令和", QLatin1Char('R'), QDate(2019, 5, 1)},
                    {"平成", QLatin1Char('H'), QDate(1989, 1, 8)}};

// The number at `pos` (ASCII or full-width digits), moving `pos` past it;
// -1 where there is none.
int numberAt(QStringView text, qsizetype &pos)
{
    int number = -1;
    for (; pos < text.size() && text.at(pos).isDigit() && number < 10000; ++pos)
        number = qMax(number, 0) * 10 + text.at(pos).digitValue();
    return number;
}

bool skip(QStringView text, qsizetype &pos, QStringView what)
{
    if (!text.mid(pos).startsWith(what))
        return false;
    pos += what.size();
    return true;
}

// One of the separators after a year and a month: 年/月 or a full stop.
bool skipSeparator(QStringView text, qsizetype &pos, QStringView kanji)
{
    return skip(text, pos, kanji) || skip(text, pos, u".") || skip(text, pos, u"．");
}
} // namespace

std::optional<EraYear> eraYearOf(const QDate &date)
{
    for (const Era &era : eras)
        if (date.isValid() && date >= era.first)
            return EraYear{&era, date.year() - era.first.year() + 1};
    return std::nullopt;
}

QDate findJapaneseDate(QStringView text)
{
    for (const Era &era : eras) {
        const qsizetype at = text.indexOf(QString::fromUtf8(era.name));
        if (at >= 0)
            return parseJapaneseDate(text.mid(at));
    }
    return QDate();
}

QDate parseJapaneseDate(QStringView text)
{
    text = text.trimmed();
    for (const Era &era : eras) {
        qsizetype pos = 0;
        const QString name = QString::fromUtf8(era.name);
        if (!skip(text, pos, name) && !skip(text, pos, QStringView(&era.letter, 1)))
            continue;
        const int year = skip(text, pos, u"元") ? 1 : numberAt(text, pos);
        if (year < 1 || !skipSeparator(text, pos, u"年"))
            return QDate();
        const int month = numberAt(text, pos);
        if (!skipSeparator(text, pos, u"月"))
            return QDate();
        const int day = numberAt(text, pos);
        // Invalid where out of range.
        return QDate(era.first.year() - 1 + year, month, day);
    }
    return QDate();
}
