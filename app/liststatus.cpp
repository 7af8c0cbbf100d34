/*
 * Builds the Japanese texts the window shows: the loaded list's status and tooltip, the reason no
 * list loaded, copy messages, and the notes, badges and era dates given to names and brands. Every
 * piece goes through translated, and era dates come from eraYearOf, with a western-calendar
 * fallback. listStatus puts the record's master dates, conversion day and age into a text and a
 * tooltip, while nameNotes and selectionNotes build the note lists that copiedStatus joins after
 * the copied text.
 */
#include "app/liststatus.h"

#include "app/conversionstatus.h"
#include "app/translation.h"
#include "data/japanesedates.h"

#include <QLocale>

namespace
{
QString conversionDay(const QDateTime &converted)
{
    // The conversion time is turned to local time first, so the day shown matches the user's
    // clock.
    const QDate day = converted.toLocalTime().date();
    return translated("%1年%2月%3日 変換").arg(day.year()).arg(day.month()).arg(day.day());
}

// 4,224
QString count(int number)
{
    // A fixed English locale keeps the separator a comma whatever the system locale is: 4224 gives
    // 「4,224」.
    return QLocale(QLocale::English).toString(number);
}

// 「R8.6.12版」 for a master of 令和8年6月12日; empty where there is no date.
QString shortEdition(const QDate &date)
{
    const std::optional<EraYear> era = eraYearOf(date);
    // An invalid date, or one that eraYearOf places in no era, gives an empty edition, so
    // listStatus leaves the count without it.
    if (!era)
        return QString();
    return translated("%1%2.%3.%4版")
        .arg(era->era->letter)
        .arg(era->year)
        .arg(date.month())
        .arg(date.day());
}

// The masters' dates, as the tooltip lists them.
QString masterDates(const ListRecord &record)
{
    QStringList dates;
    if (!record.masterDate.isEmpty())
        dates.append(translated("一般名処方マスタ %1").arg(record.masterDate));
    if (!record.biosimilarDate.isEmpty())
        dates.append(translated("バイオ後続品マスタ %1").arg(record.biosimilarDate));
    if (!record.deletionDate.isEmpty())
        dates.append(translated("削除リスト %1").arg(record.deletionDate));
    if (record.selectionFrom.isValid())
        dates.append(translated("選定療養 %1から").arg(eraDate(record.selectionFrom)));
    // With no dates this returns an empty string, which listStatus takes as nothing to add.
    return dates.join(translated("・"));
}

QString additionText(const QString &cell)
{
    switch (additionTarget(cell)) {
    case AdditionTarget::OneAndTwo:
        return translated("一般名処方加算対象: 加算1・2");
    case AdditionTarget::OneOnly:
        return translated("一般名処方加算対象: 加算1のみ");
    case AdditionTarget::Unknown:
        break;
    }
    // An Unknown target shows the cell's own trimmed text, and a blank cell gives no note.
    return cell.trimmed().isEmpty() ? QString()
                                    : translated("一般名処方加算対象: %1").arg(cell.trimmed());
}
} // namespace

QString eraDate(const QDate &date)
{
    const std::optional<EraYear> era = eraYearOf(date);
    if (!era)
        return translated("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    // The first year of an era is written 元, so 令和1 gives 「令和元年…」.
    const QString yearText = era->year == 1 ? translated("元") : QString::number(era->year);
    return translated("%1%2年%3月%4日")
        .arg(translated(era->era->name), yearText)
        .arg(date.month())
        .arg(date.day());
}

ListStatus listStatus(int names, const std::optional<ListRecord> &record, const QDate &today)
{
    // Text and tooltip both start as the count, the tooltip with a space before 件, so 4224 names
    // give 「4,224件」 and 「4,224 件」.
    ListStatus status{translated("%1件").arg(count(names)), translated("%1 件").arg(count(names))};
    if (!record)
        return status;
    // An empty or unreadable masterDate parses to an invalid date, and shortEdition then returns
    // nothing.
    const QDate masterDay = parseJapaneseDate(record->masterDate);
    const QString edition = shortEdition(masterDay);
    if (!edition.isEmpty())
        status.text.prepend(edition + translated("・"));
    const QString dates = masterDates(*record);
    if (!dates.isEmpty())
        status.toolTip += translated("・") + dates;
    if (record->converted.isValid())
        status.toolTip += translated("（%1）").arg(conversionDay(record->converted));
    // For a 令和8年6月12日 master with 4224 names that has aged, the text becomes
    // 「R8.6.12版・4,224件・半年以上前の版です」.
    if (isOlderThanHalfAYear(masterDay, today)) {
        status.text += translated("・半年以上前の版です");
        status.toolTip.prepend(
            translated("半年以上前の一覧です。新しい一覧を「変換」してください。"));
    }
    return status;
}

QString noListStatus(const Problem &problem)
{
    const QString path = shownPath(problem);
    switch (problem.kind) {
    case Problem::Missing:
        return translated("一覧（ippan.csv）がありません。一覧を作るには「変換」を押してください");
    case Problem::InUse:
        return translated("一覧 %1 は他のプログラムが開いています。閉じてからこのプログラムを"
                          "起動し直してください")
            .arg(path);
    case Problem::WrongEncoding:
        return translated("一覧 %1 の文字コードが違います（文字コード %2 で読めない文字があります）"
                          "。「変換」を押すと作り直します")
            .arg(path, problem.encoding);
    // Any other kind names the file and the reason fileReason gives.
    default:
        return translated("一覧 %1 を読めません（%2）").arg(path, fileReason(problem));
    }
}

QString transitionalStatus(const QDate &until, const QDate &today)
{
    // On the last day itself the text still says まで, and only the day after is it expired.
    if (today > until)
        return translated("経過措置期限切れ（%1）").arg(eraDate(until));
    return translated("経過措置: %1まで").arg(eraDate(until));
}

QString copiedStatus(const QString &copied, const QStringList &notes)
{
    // The copied text comes first and each note follows, joined with 。.
    return (QStringList{translated("コピーしました: %1").arg(copied)} + notes)
        .join(translated("。"));
}

QStringList nameNotes(const NameDetails &name, const QString &deletionDate)
{
    QStringList notes;
    switch (name.source) {
    case NameSource::None:
        return notes;
    case NameSource::Deletion:
        notes.append(
            deletionDate.isEmpty()
                ? translated("一般名処方加算の対象外（マスタから削除）")
                : translated("一般名処方加算の対象外（%1 マスタから削除）").arg(deletionDate));
        break;
    case NameSource::Biosimilar:
        notes.append(translated("一般名処方マスタ（バイオ後続品）の名前"));
        // Biosimilar names also get the addition note that master names get.
        Q_FALLTHROUGH();
    case NameSource::Master:
        if (const QString addition = additionText(name.addition); !addition.isEmpty())
            notes.append(addition);
        break;
    }
    // A note's line breaks would break the status bar's one line.
    const QString note =
        QString(name.note).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove('\r').trimmed();
    if (!note.isEmpty())
        notes.append(translated("備考: %1").arg(note));
    return notes;
}

QString deletionBadge()
{
    return translated("削除");
}

QStringList selectionNotes(const SelectionDetails &selection, const QDate &from)
{
    QStringList notes{from.isValid() ? translated("選定療養の対象（%1から）").arg(eraDate(from))
                                     : translated("選定療養の対象")};
    notes.append(
        translated("先発品を選ぶと %1あたり %2円（税抜）").arg(selection.unit, selection.charge));
    if (!selection.highestGenericPrice.isEmpty())
        notes.append(translated("後発品の最高価格 %1円").arg(selection.highestGenericPrice));
    return notes;
}

QString selectionCopyNote(const SelectionDetails &selection, const QDate &from, const QDate &today)
{
    const QString charge = translated("%1円/%2").arg(selection.charge, selection.unit);
    // Only a start day after today is named, and an invalid or past start gives the plain charge.
    if (from.isValid() && from > today)
        return translated("選定療養 %1（税抜、%2から）").arg(charge, eraDate(from));
    return translated("選定療養 %1（税抜）").arg(charge);
}

QString selectionBadge()
{
    return translated("選定");
}
