#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

// Dates as the lists write them, in the Japanese era: "令和7年8月14日適用"
// in the master's title rows, "R8.3.31まで" in the price list's column of
// 経過措置 (the last day a product may be prescribed).

// An era the lists' dates fall in: its name, its letter and its first day.
struct Era {
    const char *name; // UTF-8
    QChar letter;
    QDate first;
};

// A date's era and its year in it (1 for the first, 元年).
struct EraYear {
    const Era *era;
    int year;
};

// The era of `date`, the latest first; none before the earliest era known.
std::optional<EraYear> eraYearOf(const QDate &date);

// The era is 令和 (R) or 平成 (H), its first year 元年 or 1; digits may be
// full-width; text after the day is passed over. An invalid date for
// anything else.
QDate parseJapaneseDate(QStringView text);

// The same, for a date that stands anywhere in `text` after its era's name
// (「※令和８年６月１日から」).
QDate findJapaneseDate(QStringView text);
