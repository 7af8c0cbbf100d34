#pragma once

#include "data/listrecord.h"
#include "data/namedetails.h"
#include "data/problem.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class DataFolder;

// One line of the display list: what one table row shows.
struct DisplayRow {
    QString brand;   // field 1
    QString generic; // field 2; empty when the line has no comma
    // The last day the brand may be prescribed (経過措置), from the list's
    // record; invalid when it has none.
    QDate transitionalUntil;
    // Which master gave the generic name, and what it says of it, from
    // the list's record; NameSource::None when it has none.
    NameDetails name;
    // What the 選定療養 list says of the brand, from the list's record;
    // invalid when the brand is not on it.
    SelectionDetails selection;
};

struct DisplayList {
    bool opened = false;
    // Why there is no list to show: Missing where there is none; for a
    // list that is there, why it cannot be read.
    std::optional<Problem> problem;
    QVector<DisplayRow> rows; // in file order, one per line read
    // The record of the run that made the list; none for a list made by
    // hand, by an older version, or whose record is damaged.
    std::optional<ListRecord> record;
};

// Reads at most 10000 lines of the folder's display list, in the folder's
// encoding (a byte-order mark selects UTF-8 or UTF-16), and only when it is
// a regular file that can be read and is text in that encoding: otherwise
// `opened` is false and `problem` says why. Fields after the second are
// ignored; every line counts, empty ones too. A line is cut at maxCellChars
// characters and no more than displayListMaxBytes are read, so no file can
// hold up the start. The record beside it is read too.
DisplayList readDisplayList(const DataFolder &folder);
