#pragma once

#include "convert/exceptioncodes.h"
#include "data/namedetails.h"

#include <QStringList>
#include <QVector>

// Brand-to-generic matching: how the display list is made.
//
// Inputs. The product list is the drug price list: a header line, then one
// product per line, split at every comma (no quoting); the fields the walk
// reads are named in ProductField, and a field a line lacks reads as empty.
// The masters (MasterNames) are the names sheets of the generic-name
// prescription master, of its biosimilar master and of its deletion list,
// read as a spreadsheet writes CSV and by their header words (see
// MasterSheets), and the exception codes of the first two (see
// ExceptionCodes).
//
// Selection. The walk visits the product records in file order, from
// position 1. A record whose flag is set ("1", or the published "○") is a
// flagged brand record, whatever its category. A record whose category is
// 先発品 and whose flag is not set is an unflagged originator. Every other
// record (a 準先発品 without the flag, a generic, anything else) produces
// no line: a display-list line needs a brand and a generic text.
//
// A brand's generic name, in this order:
//   1. the exception sheets of the master and the biosimilar master map
//      its full code to a generic-name code, whose name the current
//      masters (the master, then the biosimilar master) give; a mapping
//      whose code they do not name gives no name;
//   2. else its lookup key (the code without its last three characters,
//      for a real code its first nine: ingredient, form and strength) in
//      the current masters;
//   3. else its lookup key in the deletion list: a name taken out of the
//      master, still the standard way to write it, and no longer a target
//      of 一般名処方加算.
// Each sheet gives the first record with a key; a record with an empty code
// never matches. A name holding a comma or a line break would show cut, so
// it counts as none.
//
// What each kind of line says:
//   brand,<generic name>  a name was found (NameDetails tells from where);
//   brand,一般名なし       none was found for a flagged brand, or for an
//                          unflagged originator whose group (lookup key) has
//                          a generic on the price list (後発品 or ★ in its
//                          field 10);
//   brand,後発なし         none was found for an unflagged originator, and no
//                          generic of its group is on the price list.
//
// The run scan. After a flagged brand record A at position k, the scan looks
// at the records from k + 1 on; each record B meets these four tests in
// order:
//   1. repeat: B is flagged and has A's group, secondary key and brand name;
//      it belongs to A, produces no line and the scan moves on;
//   2. foreign stop: B's group differs from A's;
//   3. foreign stop: B is flagged, or B's category is 先発品;
//   4. match stop: B's match text contains B's own group.
// A record that passes all four belongs to A's run and the scan moves on.
// Where the walk goes on:
//   - after a foreign stop at m: at m, so B is examined as a record itself;
//   - after a match stop at m: at m + 1;
//   - when the scan reaches the end of the list: at k + 1 (the walk comes
//     back to the records after A) when the last product line has A's group,
//     is not flagged and is not 先発品; otherwise the walk ends.
// An unflagged originator gets no run scan: the walk goes on at k + 1.

// Fields of a product-list line, numbered from 1.
namespace ProductField
{
enum : int {
    Kind = 1,      // 区分: 内用薬, 注射薬, 外用薬 or 歯科用薬剤
    Code = 2,      // 12 characters; its first 9 name ingredient, form, strength
    Group = 3,     // the ingredient; groups neighbouring records
    Unit = 4,      // 規格: the unit the price is per ("５ｍｇ１錠")
    MatchText = 6, // searched for the record's own group
    Brand = 8,     // the product name: field 1 of the display list
    // "後発品" for a generic, "★" for a generic priced as its brand
    GenericMark = 10,
    Category = 11,     // "先発品" or "準先発品" for brands
    Flag = 12,         // generics exist: "1" or "○"
    SecondaryKey = 13, // the price: tells a repeat of a brand from another of its records
    // 経過措置による使用期限: the last day the product may be prescribed
    // ("R8.3.31まで"), where its listing ends; read for the display list's
    // record, not by the walk
    TransitionalUntil = 14
};
}

// The masters as the matching reads them: each names sheet whole, as
// records, title and header rows included.
struct MasterNames {
    QStringList master;     // 一般名処方マスタ
    QStringList biosimilar; // 一般名処方マスタ（バイオ後続品）
    QStringList deletion;   // the master's 削除リスト
    // The exception sheets of the master and of the biosimilar master; a
    // product the master's maps is not looked up in the other's.
    ExceptionCodes masterExceptions;
    ExceptionCodes biosimilarExceptions;
};

struct MatchedLines {
    QStringList lines;           // one display-list line per brand, in order
    QVector<int> brandPositions; // for each line, the position of its brand record
    QVector<NameDetails> names;  // for each line, where its name came from
    int flaggedBrands = 0;       // lines made for flagged brands
    int flaggedWithoutName = 0;  // of those, the lines that read 一般名なし
    // Of those, the lines named by the master or the biosimilar master.
    int flaggedWithCurrentName = 0;
};

// Walks the product list (header at position 0) and makes the display-list
// lines. Pure logic: no files, no widgets.
MatchedLines matchBrandsToGenerics(const QStringList &productLines, const MasterNames &masters);
