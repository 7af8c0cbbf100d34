/*
 * Builds the one-line status-bar text shown after a conversion run. conversionStatus picks between
 * two paths: when the outcome carries a problem, problemText names the file and the cause and adds
 * that the list is unchanged; otherwise completedText reports the lines written, then the
 * warnings, then where each list came from. The cause of a problem is worded by its kind.
 * sizeReason, workbookReason and fileReason each cover one group of kinds. problemReason tries
 * them in turn for files that were passed over, while whatWentWrong picks its own sentence per
 * kind and borrows their wording for the part in parentheses.
 */
#include "app/conversionstatus.h"

#include "app/liststatus.h"
#include "app/translation.h"

#include "convert/conversion.h"
#include "convert/publishedlists.h"
#include "data/datafiles.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QString workbookReason(const Problem &problem);
// Declared ahead because selectionWarnings and passedOverWarnings word their files' problems with
// it before its definition below.
QString problemReason(const Problem &problem);

// Joins with the translated middle dot; an empty list gives an empty string, and {"a", "b"} gives
// "a・b".
QString listed(const QStringList &items)
{
    return items.join(translated("・"));
}

// Without price-list workbooks the single product list file is named; otherwise the count of
// workbooks and the kinds they held, e.g. three workbooks give "ブック 3 冊（…）".
QString productSource(const ConversionSources &sources)
{
    if (sources.priceListWorkbooks.isEmpty())
        return translated("薬価基準: %1").arg(DataFiles::productList);
    return translated("薬価基準: ブック %1 冊（%2）")
        .arg(sources.priceListWorkbooks.size())
        .arg(listed(sources.productKinds));
}

// 「一般名処方マスタ: ippanmeishohoumaster_260612.xlsx（令和8年6月12日適用）」
QString masterSource(const char *name, const MasterSource &source, const QString &more = {})
{
    // Date and the extra text go into one parenthesis joined by 「、」; with neither, nothing is
    // appended.
    QString text = translated("%1: %2").arg(translated(name), listed(source.files));
    QStringList about;
    if (!source.date.isEmpty())
        about.append(source.date);
    if (!more.isEmpty())
        about.append(more);
    if (!about.isEmpty())
        text += translated("（%1）").arg(about.join(translated("、")));
    return text;
}

QStringList masterSources(const ConversionOutcome &outcome)
{
    const ConversionSources &sources = outcome.sources;
    // The generic-name master is always listed first; the biosimilar master and the deletion list
    // follow only when they took part.
    QStringList texts{masterSource("一般名処方マスタ", sources.master)};
    if (sources.biosimilar.tookPart())
        texts.append(masterSource("バイオ後続品マスタ", sources.biosimilar));
    if (sources.deletion.tookPart())
        texts.append(
            masterSource("削除リスト", sources.deletion,
                         translated("このリストの名前 %1 件").arg(outcome.deletionListNames)));
    return texts;
}

// 「選定療養: 001684477.xlsx（令和8年6月1日から、対象 762 件）」
QString selectionSource(const SelectionSource &selection)
{
    QStringList about;
    // The start date appears only when valid; the count of lines is always given.
    if (selection.from.isValid())
        about.append(translated("%1から").arg(eraDate(selection.from)));
    about.append(translated("対象 %1 件").arg(selection.lines));
    return translated("選定療養: %1（%2）").arg(selection.file, about.join(translated("、")));
}

QStringList selectionWarnings(const SelectionSource &selection)
{
    // A selection file that failed is reported with its reason, ahead of the plain absence notice,
    // so the user sees why it was not used.
    if (selection.problem)
        return {translated("注意: %1 は使っていません（%2）")
                    .arg(QFileInfo(selection.problem->file).fileName(),
                         problemReason(*selection.problem))};
    if (!selection.tookPart())
        return {translated("注意: 選定療養の対象医薬品リストがありません")};
    return {};
}

// The optional masters the folder did not hold.
QStringList missingMasters(const ConversionOutcome &outcome)
{
    QStringList missing;
    if (!outcome.sources.biosimilar.tookPart())
        missing.append(translated("バイオ後続品マスタ"));
    else if (!outcome.biosimilarExceptionCodes)
        missing.append(translated("バイオ後続品マスタの例外コード表"));
    if (!outcome.sources.deletion.tookPart())
        missing.append(translated("一般名処方マスタの削除リスト"));
    return missing;
}

QStringList passedOverWarnings(const ConversionSources &sources)
{
    QStringList found;
    if (!sources.olderMasters.isEmpty())
        found.append(translated("注意: %1 は使っていません（同じマスタの新しい日付のブックを"
                                "使いました）")
                         .arg(listed(sources.olderMasters)));
    // Each unreadable file gets its own sentence with its reason, while older masters and
    // passed-over files are grouped into one sentence each.
    for (const Problem &problem : sources.unreadable)
        found.append(translated("注意: %1 は読めないので使っていません（%2）")
                         .arg(QFileInfo(problem.file).fileName(), problemReason(problem)));
    if (!sources.passedOver.isEmpty())
        found.append(translated("注意: %1 は使っていません（CSV ファイルを使いました）")
                         .arg(listed(sources.passedOver)));
    return found;
}

QStringList warnings(const ConversionOutcome &outcome)
{
    QStringList found;
    const QStringList missingKinds = PublishedLists::missingKinds(outcome.sources.productKinds);
    if (!missingKinds.isEmpty())
        found.append(translated("注意: 薬価基準に%1がありません").arg(listed(missingKinds)));
    // A missing exception table is worth a warning only when some brands actually ended up without
    // a generic name.
    if (!outcome.exceptionCodes && outcome.brandsWithoutName > 0)
        found.append(translated("注意: 例外コード表がありません（一般名なし %1 品目）")
                         .arg(outcome.brandsWithoutName));
    const QStringList missing = missingMasters(outcome);
    if (!missing.isEmpty())
        found.append(translated("注意: %1がありません").arg(listed(missing)));
    found += selectionWarnings(outcome.sources.selection);
    if (!outcome.writtenInUtf8Instead.isEmpty())
        found.append(translated("注意: %1 で書けない名前があるので、一覧を UTF-8 で保存しました")
                         .arg(outcome.writtenInUtf8Instead));
    // The order is: missing product kinds, exception table, optional masters, selection list,
    // UTF-8 fallback, then files passed over.
    return found + passedOverWarnings(outcome.sources);
}

QString completedText(const ConversionOutcome &outcome)
{
    QStringList parts;
    // exceptionCodes is dereferenced for its item count only when set; its absence is stated in
    // the first sentence instead.
    if (outcome.exceptionCodes)
        parts.append(translated("変換しました: %1 件（例外コード表 %2 品目）")
                         .arg(outcome.linesWritten)
                         .arg(*outcome.exceptionCodes));
    else
        parts.append(translated("変換しました: %1 件（例外コード表 reigai.csv なし）")
                         .arg(outcome.linesWritten));
    // What to watch for comes before the sources: a narrow status bar cuts
    // the end of the text.
    parts += warnings(outcome);
    parts.append(productSource(outcome.sources));
    parts += masterSources(outcome);
    if (outcome.sources.selection.tookPart())
        parts.append(selectionSource(outcome.sources.selection));
    // The parts are joined with 「。」, so the text has no trailing full stop.
    return parts.join(translated("。"));
}

// What makes a file too large to be a list.
QString sizeReason(const Problem &problem)
{
    // Returns an empty string for every kind not about size; problemReason relies on that
    // emptiness to move on to other wordings.
    switch (problem.kind) {
    case Problem::LineTooLong:
        return translated("%1 文字を超える行があります").arg(problem.limit);
    case Problem::CellTooLong:
        return translated("%1 文字を超えるセルがあります").arg(problem.limit);
    case Problem::TooManyBytes:
    case Problem::PackageTooLarge:
        // Integer division: a limit that is not a whole multiple of DataFiles::mebibyte is shown
        // rounded down.
        return translated("%1 MB を超えます").arg(problem.limit / DataFiles::mebibyte);
    case Problem::PartTooLarge:
        return translated("%1 が展開すると大きすぎます").arg(problem.part);
    case Problem::TooManyCells:
        return translated("セルが多すぎます");
    case Problem::SheetTooLarge:
        return translated("シート %1 が大きすぎます（%2 のセル）").arg(problem.part, problem.cell);
    default:
        return QString();
    }
}

// Why a workbook cannot be read.
QString workbookReason(const Problem &problem)
{
    switch (problem.kind) {
    case Problem::Encrypted:
        return translated("暗号化されているか、古い形式（.xls）のブックです");
    case Problem::NotZip:
        return translated("ブック（.xlsx）として読めません（%1）").arg(problem.systemReason);
    case Problem::NotWorkbook:
        return translated("ブック（.xlsx）ではありません");
    case Problem::PartMissing:
        return translated("%1 がありません").arg(problem.part);
    case Problem::PartUnreadable:
        // With no system reason the parentheses are left out rather than shown empty.
        if (problem.systemReason.isEmpty())
            return translated("%1 を展開できません").arg(problem.part);
        return translated("%1 を展開できません（%2）").arg(problem.part, problem.systemReason);
    case Problem::NestingTooDeep:
        return translated("%1 の入れ子が深すぎます").arg(problem.part);
    case Problem::DtdOrEntity:
        return translated("%1 に DTD や実体参照があります").arg(problem.part);
    case Problem::MalformedXml:
        return translated("%1 が壊れています（%2）").arg(problem.part, problem.systemReason);
    case Problem::PointsOutside:
        return translated("%1 がパッケージの外を指しています").arg(problem.part);
    case Problem::SheetOutside:
        return translated("シート %1 がパッケージの外を指しています").arg(problem.part);
    case Problem::MissingSharedString:
        return translated("%1 に存在しない共有文字列 %2 があります")
            .arg(problem.part, problem.cell);
    default:
        // Kinds not about a workbook's contents, such as a file that could not be opened, fall
        // back to the system's words.
        return fileReason(problem);
    }
}

// Why a file was passed over, in a few words.
QString problemReason(const Problem &problem)
{
    // Size wording first, then encoding and selection kinds, then workbook wording, which itself
    // ends in fileReason.
    if (!sizeReason(problem).isEmpty())
        return sizeReason(problem);
    switch (problem.kind) {
    case Problem::WrongEncoding:
        return translated("文字コード %1 で読めない文字があります").arg(problem.encoding);
    case Problem::NoSelectionProducts:
        return translated("選定療養の対象品目が1つもありません");
    default:
        return workbookReason(problem);
    }
}

bool isWorkbook(const Problem &problem)
{
    // Decided by extension alone, case-insensitively, so "LIST.XLSX" counts as a workbook.
    return problem.file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

bool isDisplayList(const Problem &problem)
{
    // Only the file name is compared, so the display list matches in any folder.
    return QFileInfo(problem.file).fileName() == DataFiles::displayList;
}

// What went wrong, naming the file.
QString whatWentWrong(const Problem &problem)
{
    const QString path = shownPath(problem);
    switch (problem.kind) {
    case Problem::InUse:
        return translated("%1 は他のプログラムが開いています。閉じてからもう一度「変換」を押して"
                          "ください")
            .arg(path);
    case Problem::Missing:
    case Problem::NotRegular:
    case Problem::Unopenable:
        // The verb follows the file's role: the display list is written, so it "cannot be
        // written"; a workbook "cannot be read"; anything else "cannot be opened".
        if (isDisplayList(problem))
            return translated("%1 に書き込めません（%2）").arg(path, fileReason(problem));
        if (isWorkbook(problem))
            return translated("%1 を読めません（%2）").arg(path, fileReason(problem));
        return translated("%1 を開けません（%2）").arg(path, fileReason(problem));
    case Problem::Unwritable:
        return translated("%1 に書き込めません（%2）").arg(path, problem.systemReason);
    case Problem::ReadFailed:
        return translated("%1 を読み取れません（%2）").arg(path, problem.systemReason);
    case Problem::LineTooLong:
    case Problem::CellTooLong:
    case Problem::TooManyBytes:
    case Problem::PackageTooLarge:
    case Problem::PartTooLarge:
    case Problem::TooManyCells:
    case Problem::SheetTooLarge:
        return translated("%1 が大きすぎます（%2）").arg(path, sizeReason(problem));
    case Problem::WrongEncoding:
        return translated("%1 の文字コードが違います（文字コード %2 で読めない文字があります）。"
                          "システムの文字コードで保存し直してください")
            .arg(path, problem.encoding);
    case Problem::Encrypted:
    case Problem::NotZip:
    case Problem::NotWorkbook:
    case Problem::PartMissing:
    case Problem::PartUnreadable:
    case Problem::NestingTooDeep:
    case Problem::DtdOrEntity:
    case Problem::MalformedXml:
    case Problem::PointsOutside:
    case Problem::SheetOutside:
    case Problem::MissingSharedString:
        return translated("%1 を読めません（%2）").arg(path, workbookReason(problem));
    case Problem::ListMissing:
        return translated("%1 がなく、その一覧のブック（.xlsx）もデータフォルダにありません")
            .arg(path);
    case Problem::NothingProduced:
        // When the problem names the price-list workbooks, they are listed instead of the single
        // path.
        if (!problem.files.isEmpty())
            return translated("薬価基準のブック（%1）から薬剤を読み取れません")
                .arg(listed(problem.files));
        return translated("%1 から薬剤を読み取れません").arg(path);
    case Problem::NoGenericNames:
        return translated("%1 から先発品の一般名が1つも見つかりません。一般名処方マスタの本体の"
                          "シートか確かめてください")
            .arg(path);
    case Problem::NoExceptionCodes:
        return translated("%1 に例外コードが1つもありません。一般名処方マスタの例外コード品目"
                          "対照表か確かめてください")
            .arg(path);
    case Problem::NoSelectionProducts:
        return translated("%1 に選定療養の対象品目が1つもありません").arg(path);
    case Problem::AmbiguousWorkbooks:
        return translated("同じ一覧のブックが2つあります（%1）。使うほうだけをデータフォルダに"
                          "置いてください")
            .arg(problem.files.join(translated(" と ")));
    }
    // Kinds not handled above yield the bare path.
    return path;
}
} // namespace

QString shownPath(const Problem &problem)
{
    return QDir::toNativeSeparators(QFileInfo(problem.file).absoluteFilePath());
}

QString fileReason(const Problem &problem)
{
    // Only NotRegular and InUse have fixed wording; every other kind gives the system's reason,
    // which may be empty.
    if (problem.kind == Problem::NotRegular)
        return translated("通常のファイルではありません");
    if (problem.kind == Problem::InUse)
        return translated("他のプログラムが開いています");
    return problem.systemReason;
}

QString problemText(const Problem &problem)
{
    // Every problem sentence ends by saying the list is unchanged, since a run with a problem does
    // not replace it.
    return whatWentWrong(problem) + translated("。") + translated("一覧は変わっていません");
}

QString conversionStatus(const ConversionOutcome &outcome)
{
    // A problem takes precedence over any counts the outcome also holds.
    if (outcome.problem)
        return problemText(*outcome.problem);
    return completedText(outcome);
}
