#include "app/liststatus.h"

#include "app/conversionstatus.h"
#include "app/translation.h"
#include "data/japanesedates.h"

namespace
{
QString conversionDay(const QDateTime &converted)
{
    const QDate day = converted.toLocalTime().date();
    return translated("%1年%2月%3日 変換").arg(day.year()).arg(day.month()).arg(day.day());
}
} // namespace

QString eraDate(const QDate &date)
{
    const std::optional<EraYear> era = eraYearOf(date);
    if (!era)
        return translated("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
    const QString yearText = era->year == 1 ? translated("元") : QString::number(era->year);
    return translated("%1%2年%3月%4日")
        .arg(translated(era->era->name), yearText)
        .arg(date.month())
        .arg(date.day());
}

QString listStatus(int names, const std::optional<ListRecord> &record, const QDate &today)
{
    QString text = translated("%1 件").arg(names);
    if (!record)
        return text;
    if (!record->masterDate.isEmpty())
        text += translated("・一般名処方マスタ %1").arg(record->masterDate);
    if (record->converted.isValid())
        text += translated("（%1）").arg(conversionDay(record->converted));
    // The word comes first: a narrow status bar cuts the end of the text.
    if (isOlderThanHalfAYear(parseJapaneseDate(record->masterDate), today))
        text.prepend(translated("半年以上前の一覧です。新しい一覧を「変換」してください。"));
    return text;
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
    default:
        return translated("一覧 %1 を読めません（%2）").arg(path, fileReason(problem));
    }
}

QString transitionalStatus(const QDate &until, const QDate &today)
{
    if (today > until)
        return translated("経過措置期限切れ（%1）").arg(eraDate(until));
    return translated("経過措置: %1まで").arg(eraDate(until));
}

QString copiedStatus(const QString &copied, const QDate &transitionalUntil, const QDate &today)
{
    QString text = translated("コピーしました: %1").arg(copied);
    if (transitionalUntil.isValid())
        text += translated("。") + transitionalStatus(transitionalUntil, today);
    return text;
}
