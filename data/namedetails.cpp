/*
 * Reads a master's 一般名処方加算対象 cell: after a leading 加算, the digits 1 and 2 (ASCII or full-width)
 * decide the target, and any other digit, or a 2 without a 1, gives Unknown; separators are passed
 * over.
 */
#include "data/namedetails.h"

AdditionTarget additionTarget(const QString &cell)
{
    const QString text = cell.trimmed();
    if (!text.startsWith(QStringLiteral("加算")))
        return AdditionTarget::Unknown;
    bool one = false, two = false;
    for (const QChar c : text.mid(2)) {
        if (c.digitValue() == 1)
            one = true;
        else if (c.digitValue() == 2)
            two = true;
        else if (c.isDigit())
            return AdditionTarget::Unknown;
    }
    if (one && two)
        return AdditionTarget::OneAndTwo;
    return one ? AdditionTarget::OneOnly : AdditionTarget::Unknown;
}
