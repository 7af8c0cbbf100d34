#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Product code -> generic-name code, from a master's exception sheet
// (例外コード品目対照表): the products whose generic-name code no code
// prefix reaches.
using ExceptionCodes = QHash<QString, QString>;

// The mappings of an exception sheet's records (see Csv), read by its
// header words (see MasterSheets), or without a header from cells 2 and 6.
// A record maps its product code (薬価基準収載医薬品コード), when that is a
// full code of 12 ASCII letters or digits, to its 一般名コード, or where
// that is empty to the 一般名コード of the nearest record above that has
// one: the sheet fills a group's cells on its first row only. The first
// mapping of a product code wins.
ExceptionCodes exceptionCodesFrom(const QStringList &records);
