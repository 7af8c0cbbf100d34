#pragma once

#include "data/listrecord.h"
#include "data/namedetails.h"
#include "data/problem.h"

#include <QDate>
#include <QString>

#include <optional>

// What the status bar says of the list the table shows, and of a copy.

// The list shown, in words short enough for a narrow status bar: the
// master's date, where the list's record gives it, and the number of names
// (「R8.6.12版・4,224件」), with a few words where the master's date is
// more than six months before `today`. The tooltip says it whole: every
// master's date and the day of the conversion, after a sentence where the
// list is old.
struct ListStatus {
    QString text;
    QString toolTip;
};
ListStatus listStatus(int names, const std::optional<ListRecord> &record, const QDate &today);

// There is no list to show, and why: none is there (「一覧（ippan.csv）が
// ありません…」), or the one there cannot be read, named with the reason
// (in use by another program, no permission, not a regular file, another
// encoding).
QString noListStatus(const Problem &problem);

// What a copy put on the clipboard (「コピーしました: …」), with what is
// known of it: a brand's 経過措置, a generic name's master.
QString copiedStatus(const QString &copied, const QStringList &notes);

// What the master says of a generic name: 「一般名処方加算対象: 加算1・2」
// (or 加算1のみ) and its 備考; for a name of the biosimilar master, that it
// is one; for one of the deletion list (taken out of the master on
// `deletionDate`), that it earns no 一般名処方加算.
QStringList nameNotes(const NameDetails &name, const QString &deletionDate);

// The word a name of the deletion list shows in the table.
QString deletionBadge();

// A brand on the 選定療養 list of `from`: 「選定療養の対象（令和8年6月1日から）」,
// the charge per unit before tax 「先発品を選ぶと ２ｍｇ１錠あたり 0.55円（税抜）」
// and the highest generic price; and the charge in the few words a copy's
// message has room for, 「選定療養 0.55円/２ｍｇ１錠（税抜）」, with the
// day where the list is not in force yet on `today`.
QStringList selectionNotes(const SelectionDetails &selection, const QDate &from);
QString selectionCopyNote(const SelectionDetails &selection, const QDate &from, const QDate &today);

// The word such a brand shows in the table.
QString selectionBadge();

// A brand's 経過措置: 「経過措置: 令和8年3月31日まで」 up to that day,
// 「経過措置期限切れ（令和8年3月31日）」 after it.
QString transitionalStatus(const QDate &until, const QDate &today);

// A date as the lists write it, in the Japanese era: 「令和8年3月31日」.
QString eraDate(const QDate &date);
