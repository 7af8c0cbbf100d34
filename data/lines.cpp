/*
 * Two small checks on product codes: lookupKey drops a code's last three characters, and
 * isFullProductCode accepts exactly twelve ASCII letters or digits.
 */
#include "data/lines.h"

QStringView lookupKey(QStringView code)
{
    return code.size() > 3 ? code.chopped(3) : QStringView();
}

bool isFullProductCode(QStringView text)
{
    constexpr int fullProductCodeChars = 12;
    if (text.size() != fullProductCodeChars)
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    return true;
}
