#pragma once

#include "data/namedetails.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The conversion's rules written as plainly as they read, sharing no code
// with the fast path: the reference the fast path is checked against.

// The first `maxRecords` records of a sheet saved as CSV, each as its cells:
// read one character at a time, looking for a closing quote by scanning the
// rest of the text.
QVector<QStringList> literalRecords(const QString &text, int maxRecords = 30000);

// The texts of the masters' sheets as saved as CSV; a null text: no such
// file.
struct LiteralMasters {
    QString master;
    QString masterExceptions;
    QString biosimilar;
    QString biosimilarExceptions;
    QString deletion;
};

// One display-list line, the position of its brand record, and where its
// name came from.
struct LiteralLine {
    QString line;
    int position = 0;
    NameDetails name;
};

// The display-list lines for a product list and the masters. Every product
// line is split at every visit, every lookup is a first-match scan of the
// records of the masters' sheets, in the order they are asked, and every
// sheet's header is looked for anew.
QVector<LiteralLine> literalMatching(const QStringList &productLines,
                                     const LiteralMasters &masters);

// The lines alone, for the master and its exception sheet only.
QStringList literalLines(const QStringList &productLines, const QString &genericListText,
                         const QString &exceptionListText = QString());
