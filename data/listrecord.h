#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QStringList>

#include "data/namedetails.h"

#include <optional>

// The record of the "変換" run that made the display list, kept beside it
// in the data folder (ippan-record.txt) and replaced together with it: when
// the run ran, from which sources, of which master date, and the 経過措置
// date of each line whose product has one.
//
// The file is UTF-8 text, a line each, ended by LF. Its first line is
// "ippan list record 1"; then lines of a key, a tab and a value:
//   converted     2026-12-11T15:04:05+09:00   when the run ran (ISO 8601)
//   lines         4243                        the display list's lines
//   list-sha256   <64 hex digits>             the display list's bytes, hashed
//   price-list    tp20250814-01_01.xlsx       a source of the product list, in
//                                             order (or senkou.csv)
//   master        ippanmeishohoumaster_250814.xlsx
//                                             a source of the master (or
//                                             iporg.csv, reigai.csv)
//   master-date   令和7年8月14日適用           the master's date, as its title
//                                             rows give it
//   biosimilar-master, biosimilar-date, deletion-list, deletion-date
//                                             the same of the biosimilar
//                                             master and of the deletion list
//   transitional  12<TAB>2026-03-31           line 12's product may be
//                                             prescribed up to that day
//   selection-list 001684477.xlsx             the 選定療養 list's source
//   selection-from 2026-06-01                 the day it is in force from
//   selection     12<TAB>0.55<TAB>6.3<TAB>２ｍｇ１錠
//                                             line 12's brand is on it: the
//                                             charge per unit, before tax, the
//                                             highest generic price, the unit
//   name          12<TAB>master<TAB>加算1,2<TAB>備考
//                                             which master gave line 12 its
//                                             name (master, biosimilar or
//                                             deletion), its 一般名処方加算対象
//                                             and its 備考 (a backslash and n,
//                                             t or a backslash stand for a line
//                                             break, a tab or a backslash)
// A record whose hash is not that of the display list beside it is of
// another list (one made by hand, or a run cut short between the two
// files) and is no record of this one. Keys it does not know and values it
// cannot read are passed over.
struct ListRecord {
    QDateTime converted;
    int lines = 0;
    QStringList priceListSources;
    QStringList masterSources;
    QString masterDate;
    QStringList biosimilarSources; // empty where the folder held no biosimilar master
    QString biosimilarDate;
    QStringList deletionSources; // empty where the folder held no deletion list
    QString deletionDate;
    QMap<int, QDate> transitionalUntil; // by line, counted from 1
    QMap<int, NameDetails> names;       // by line, the lines whose name a master gave
    QString selectionSource;            // empty where no 選定療養 list took part
    QDate selectionFrom;
    QMap<int, SelectionDetails> selections; // by line, the brands on the 選定療養 list
};

// The record's text, for the display list whose bytes are `listBytes`.
QByteArray listRecordText(const ListRecord &record, const QByteArray &listBytes);

// The record in `text`, when it is one and of the list whose bytes are
// `listBytes`.
std::optional<ListRecord> parseListRecord(const QByteArray &text, const QByteArray &listBytes);

// Whether a list of the master date `masterDate` is more than six months
// old on `today`: the lists change several times a year.
bool isOlderThanHalfAYear(const QDate &masterDate, const QDate &today);
