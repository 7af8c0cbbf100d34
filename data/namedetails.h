#pragma once

#include <QString>

// Which master a display-list line's generic name comes from, and what
// that master says of it.
enum class NameSource {
    None,       // no name: the line reads 一般名なし or 後発なし
    Master,     // 一般名処方マスタ
    Biosimilar, // 一般名処方マスタ（バイオ後続品）
    Deletion,   // the master's 削除リスト: a name taken out of the master,
                // still the standard way to write it, no longer a 加算 target
};

struct NameDetails {
    NameSource source = NameSource::None;
    QString addition; // 一般名処方加算対象 as the master writes it ("加算1,2")
    QString note;     // 備考

    bool operator==(const NameDetails &other) const
    {
        return source == other.source && addition == other.addition && note == other.note;
    }
};

// What the 選定療養 list says of a display-list line's brand, as it writes
// it: the special charge a patient pays per unit, before tax, for choosing
// the brand where a generic exists, and the prices it comes from.
struct SelectionDetails {
    QString charge;              // "0.55"
    QString highestGenericPrice; // "6.3"
    QString unit;                // the product's 規格, "２ｍｇ１錠"

    bool isValid() const { return !charge.isEmpty(); }
    bool operator==(const SelectionDetails &other) const
    {
        return charge == other.charge && highestGenericPrice == other.highestGenericPrice &&
               unit == other.unit;
    }
};

// Whom 一般名処方加算 a name earns, as its master's cell says.
enum class AdditionTarget {
    Unknown, // an empty cell, or one this program cannot read
    OneAndTwo,
    OneOnly,
};

// "加算1,2" (or 加算1・2, 加算１，２) earns 1 and 2, "加算1" only 1.
AdditionTarget additionTarget(const QString &cell);
