/*
 * Tests how brand records in a price list are matched to generic names from the masters. Each case
 * runs the fast path, matchBrandsToGenerics, and the literalMatching reference on the same input
 * and expects the same result from both. Helpers in the anonymous namespace build 13-field product
 * records, seven-cell names records and whole sheets, either by hand, from real rows, or at random
 * from small alphabets. fastMatch parses the sheets into records and exception codes first, while
 * literalMatch passes their joined text. disagreement then compares lines, brand positions and
 * name details in that order.
 */
#include "convert/exceptioncodes.h"
#include "convert/matching.h"
#include "data/csvrecords.h"
#include "data/datafiles.h"
#include "data/rawlists.h"
#include "support/literalmatching.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{
// Category values for field 10 of a product record; the rows expect an unflagged sen record to
// give 後発なし, while an unflagged jun record gives no line.
const QString sen = QStringLiteral("先発品");
const QString jun = QStringLiteral("準先発品");
const QString kou = QStringLiteral("後発品");

// A product record of 13 fields; only the fields the matching reads vary.
QString product(const QString &brand, const QString &group, const QString &flag,
                const QString &category, const QString &secondary, bool containsGroup,
                const QString &code = QString())
{
    // Field 1 is the product code: by default the group plus 000, so group G1 gives G1000, which
    // the rows expect to reach the names record G1ZZZ; passing code overrides it, as A1000 does to
    // reach A1ZZZ.
    const QString codeField = code.isNull() ? group + "000" : code;
    // Field 5 holds the group only when containsGroup is set, wrapped in x so the group is a
    // substring rather than the whole cell; the rows set it for generic records such as Generic3
    // and M.
    const QString matchText = containsGroup ? "x" + group + "x" : QString("x");
    // Positions: 1 code, 2 group, 5 match text, 7 brand, 10 category, 11 flag, 12 secondary key;
    // the other cells are fixed filler.
    return QStringList{"内用薬", codeField, group, "",       "",   matchText, "",
                       brand,    "maker",   "",    category, flag, secondary}
        .join(',');
}

// A seven-cell names record with the code in cell 1 and the name in cell 2.
QString generic(const QString &code, const QString &name)
{
    return QStringList{"内用薬", code, name, "成分", "規格", "1", ""}.join(',');
}

// Real records of the price list (2025-08-14): nitrazepam, code order.
const QString benzalin5 =
    "内用薬,1124003F2222,ニトラゼパム,５ｍｇ１錠,,,,ベンザリン錠５,共和薬品工業,,"
    "準先発品,1,7.8,,";
const QString nelbon5 = "内用薬,1124003F2230,ニトラゼパム,５ｍｇ１錠,,,,ネルボン錠５ｍｇ,"
                        "アルフレッサファーマ,,準先発品,1,7.1,R8.3.31まで,";
const QString nitrazepam10 =
    "内用薬,1124003F3016,ニトラゼパム,１０ｍｇ１錠,,,,ニトラゼパム１０ｍｇ錠,,後発品,,,5.9,,";
const QString nelbon10 = "内用薬,1124003F3083,ニトラゼパム,１０ｍｇ１錠,,,,ネルボン錠１０ｍｇ,"
                         "アルフレッサファーマ,,準先発品,1,12.4,R8.3.31まで,";
const QString benzalin10 = "内用薬,1124003F3121,ニトラゼパム,１０ｍｇ１錠,,,,ベンザリン錠１０,"
                           "共和薬品工業,,準先発品,1,12.4,,";
// The rows put this header first, and the expected outputs show it gives no line, just like the
// plain header text in the hand-built rows.
const QString header = "区分,薬価基準収載医薬品コード,成分名,規格,日本薬局方,麻薬,業者名追記,品名,"
                       "メーカー名,加算,先発医薬品,後発あり,薬価,期限,備考";
// Names records for the 5 mg and 10 mg strengths; their codes share the first nine characters with
// the brands' codes of the same strength, for example 1124003F2ZZZ with nelbon5's 1124003F2230.
const QStringList nitrazepamNames{
    "内用薬,1124003F2ZZZ,【般】ニトラゼパム錠５ｍｇ,ニトラゼパム,５ｍｇ１錠,\"加算1,2\",,5.7,",
    "内用薬,1124003F3ZZZ,【般】ニトラゼパム錠１０ｍｇ,ニトラゼパム,１０ｍｇ１錠,\"加算1,2\",,5.9,"};

// Splits on every comma, so the line must hold no quoted cell with a comma in it; the records
// passed here have none.
QString withFlag(QString line, const QString &flag)
{
    QStringList fields = line.split(',');
    fields[11] = flag;
    return fields.join(',');
}

// The masters' sheets as lines of CSV; an empty sheet stands for no such
// file.
struct Sheets {
    // Each list holds one CSV line per entry; fastMatch parses it, literalMatch joins it, and
    // masterOrder clears lists to leave a sheet out.
    QStringList master;
    // Exception sheets map product codes to names codes; fastMatch turns them into ExceptionCodes
    // through exceptionCodesFrom.
    QStringList masterExceptions;
    QStringList biosimilar;
    QStringList biosimilarExceptions;
    QStringList deletion;
};

// Parses the whole sheet as one CSV text and keeps only the records from what readRecords returns.
QStringList recordsOf(const QStringList &lines)
{
    return Csv::readRecords(lines.join('\n'), 30000, DataFiles::maxCellChars).records;
}

// Builds MasterNames in the shape the fast path takes: three sheets as parsed records, and the two
// exception sheets reduced to code maps.
MatchedLines fastMatch(const QStringList &products, const Sheets &sheets)
{
    MasterNames masters;
    masters.master = recordsOf(sheets.master);
    masters.biosimilar = recordsOf(sheets.biosimilar);
    masters.deletion = recordsOf(sheets.deletion);
    masters.masterExceptions = exceptionCodesFrom(recordsOf(sheets.masterExceptions));
    masters.biosimilarExceptions = exceptionCodesFrom(recordsOf(sheets.biosimilarExceptions));
    return matchBrandsToGenerics(products, masters);
}

// The reference takes the five sheets as raw text in the order master, its exceptions, biosimilar,
// its exceptions, deletion; an empty list, meaning no such file, is passed as a null string rather
// than as the join of nothing.
QVector<LiteralLine> literalMatch(const QStringList &products, const Sheets &sheets)
{
    const auto text = [](const QStringList &lines) {
        return lines.isEmpty() ? QString() : lines.join('\n');
    };
    return literalMatching(products, {text(sheets.master), text(sheets.masterExceptions),
                                      text(sheets.biosimilar), text(sheets.biosimilarExceptions),
                                      text(sheets.deletion)});
}

// Where the fast path and the literal reference part: the lines, each
// line's brand record (whose 経過措置 the display list's record keeps) and
// where its name came from; empty where they agree.
QString disagreement(const QStringList &products, const Sheets &sheets)
{
    // Both paths run on the same input; the literal lines are then unpacked into three parallel
    // vectors, so each can be compared with the matching field of MatchedLines.
    const MatchedLines fast = fastMatch(products, sheets);
    const QVector<LiteralLine> literal = literalMatch(products, sheets);
    QStringList lines;
    QVector<int> positions;
    QVector<NameDetails> names;
    for (const LiteralLine &line : literal) {
        lines.append(line.line);
        positions.append(line.position);
        names.append(line.name);
    }
    // A line difference returns both lists in full, so a failing round shows them; the later
    // checks run only once the lines agree, and each returns a short message.
    if (fast.lines != lines)
        return "lines:\n" + fast.lines.join('\n') + "\nliteral:\n" + lines.join('\n');
    if (fast.brandPositions != positions)
        return QStringLiteral("brand records differ");
    if (fast.names != names)
        return QStringLiteral("names' details differ");
    return QString();
}

// Only the master and its exception sheet are filled; the biosimilar and deletion sheets are
// empty, so they count as absent.
QStringList fast(const QStringList &products, const QStringList &generics,
                 const QStringList &exceptions = QStringList())
{
    return fastMatch(products, {generics, exceptions, {}, {}, {}}).lines;
}

// Calls literalLines directly; an empty exception list becomes a null string, the same way
// literalMatch passes an absent sheet.
QStringList literal(const QStringList &products, const QStringList &generics,
                    const QStringList &exceptions = QStringList())
{
    return literalLines(products, generics.join('\n'),
                        exceptions.isEmpty() ? QString() : exceptions.join('\n'));
}

// True when the fast path and the reference agree on lines, brand record positions and name
// details for this two-sheet input.
bool sameBrandRecords(const QStringList &products, const QStringList &generics,
                      const QStringList &exceptions = QStringList())
{
    return disagreement(products, {generics, exceptions, {}, {}, {}}).isEmpty();
}

// The lists of 2026, a few real rows of each: the price list of
// 2026-08-13 and the masters (the master of 2026-06-12, its biosimilar
// master of 2026-06-01 and its deletion list of 2026-03-26), each sheet
// with its title, date and header rows as published.
namespace Lists2026
{
const QString priceHeader =
    "区分,薬価基準収載医薬品コード,成分名,規格,日本薬局方,麻薬,業者名追記,品名,メーカー名,"
    "診療報酬において加算等の算定対象となる後発医薬品,先発医薬品,同一剤形・規格の後発医薬品がある"
    "先発医薬品,薬価,経過措置による使用期限,備考";
// These price rows each pick which sheet the masterOrder rows expect a name from; timoptolXe's
// code is the member code listed in masterExceptions, and xolair's is the one listed in
// biosimilarExceptions.
const QString timoptolXe =
    "外用薬,1319702Q3037,チモロールマレイン酸塩,０．２５％１ｍＬ,,,,チモプトールＸ"
    "Ｅ点眼液０．２５％,参天製薬,,先発品,○,205.7,,";
const QString xolair =
    "注射薬,2290400G1021,オマリズマブ（遺伝子組換え）,７５ｍｇ０．５ｍＬ１筒,,,,ゾレア皮"
    "下注７５ｍｇシリンジ,ノバルティス　ファーマ,,先発品,○,11476,,";
const QString benzalin =
    "内用薬,1124003F2222,ニトラゼパム,５ｍｇ１錠,,,,ベンザリン錠５,共和薬品工業,,"
    "準先発品,○,7.2,,";
const QString lendormin =
    "内用薬,1124009F1223,ブロチゾラム,０．２５ｍｇ１錠,局,,,レンドルミン錠０．２５"
    "ｍｇ,日本ベーリンガーインゲルハイム,,先発品,,10.8,,";
// A generic record with ★ in field 9 and an empty category; while it is on the list, lendormin
// becomes 一般名なし rather than 後発なし once the deletion list is gone.
const QString brotizolam =
    "内用薬,1124009F1010,ブロチゾラム,０．２５ｍｇ１錠,,,,ブロチゾラム０．２５ｍｇ錠,"
    ",★,,,10.8,,";
const QString lexotan =
    "内用薬,1124020F1025,ブロマゼパム,１ｍｇ１錠,,,,レキソタン錠１,サンドファーマ,,先発"
    "品,,6.3,,";
const QString bromazepam =
    "内用薬,1124020F1041,ブロマゼパム,１ｍｇ１錠,,,,ブロマゼパム錠１ｍｇ「サンド」,サ"
    "ンド,★,,,6.3,,";
const QString taxol =
    "注射薬,4240406A1031,パクリタキセル,３０ｍｇ５ｍＬ１瓶,,,,タキソール注射液３０ｍｇ,チェ"
    "プラファーム,,先発品,,1413,,";
const QString paclitaxel =
    "注射薬,4240406A1082,パクリタキセル,３０ｍｇ５ｍＬ１瓶,,,,パクリタキセル注射液３"
    "０ｍｇ「ＮＰ」,ニプロ,後発品,,,1368,R9.3.31まで,";
const QString eurodin =
    "内用薬,1124001B1039,エスタゾラム,１％１ｇ,,,,ユーロジン散１％,Ｔ’ｓ製薬,,先発品,,"
    "36,,";

const QString namesHeader =
    "区分,一般名コード,一般名処方の標準的な記載,成分名,規格,一般名処方加算対"
    "象,例外コード,同一剤形・規格内の最低薬価,備考";
const QString exceptionsHeader =
    "区分,一般名コード,一般名処方の標準的な記載,成分名,規格,薬価基準収載医薬品コード,品名,,,,メーカ"
    "ー名,,先発医薬品,同一剤形・規格の後発医薬品がある先発医薬品,薬価,経過措置による使用期限,備考";
const QString timololNote =
    "先発品はチモプトールＸＥ点眼液０．２５％／リズモンＴＧ点眼液０．２５％（持続性"
    "製剤の代替調剤のため例外コードに変更）";
// Each sheet opens with a title row, a date row and a header row before its records, and the
// masterOrder rows expect the right names with those rows present.
const QStringList master{
    "一般名処方マスタ,,,,,,,,", ",,,,,,,,令和8年6月12日適用", namesHeader,
    "外用薬,1319702QAZZZ,【般】チモロール点眼液０．２５％（持続性）,チモロールマレイン酸塩,０．２５"
    "％１ｍＬ,\"加算1,2\",例外コード,18.5," +
        timololNote,
    "内用薬,1124003F2ZZZ,【般】ニトラゼパム錠５ｍｇ,ニトラゼパム,５ｍｇ１錠,\"加算1,2\",,6.3,"};
// The group row gives the names code in cell 1 and a product code in cell 5; the member row after
// it leaves cell 1 empty and lists the brand's code, which exceptionCodesCountsProductCodes shows
// is mapped to the group row's code.
const QStringList masterExceptions{
    "一般名処方マスタ（例外コード表）,,,,,,,,,,,,,,,,", ",,,,,,,,,,,,,,,,令和8年6月12日適用",
    exceptionsHeader,
    "外用薬,1319702QAZZZ,【般】チモロール点眼液０．２５％（持続性）,チモロールマレイン酸塩,０．２５"
    "％１ｍＬ,1319702Q3010,,,,チモロールマレイン酸塩０．２５％１ｍＬＸＥ点眼液,,後発品,,,18.5,,",
    ",,,,,1319702Q3037,,,,チモプトールＸＥ点眼液０．２５％,参天製薬,,先発品,○,205.7,,"};
const QStringList biosimilar{
    "一般名処方マスタ（バイオ後続品）,,,,,,,,", ",,,,,,,,令和8年6月1日適用", namesHeader,
    "注射薬,2290400GAZZZ,【般】オマリズマブ注射用シリンジ７５ｍｇ,オマリズマブ（遺伝子組換え）,７５"
    "ｍｇ０．５ｍＬ１筒,\"加算1,2\",例外コード,8044.0,"};
const QStringList biosimilarExceptions{
    "一般名処方マスタ（バイオ後続品）（例外コード表）,,,,,,,,,,,,,,,,",
    ",,,,,,,,,,,,,,,,令和8年6月1日適用", exceptionsHeader,
    "注射薬,2290400GAZZZ,【般】オマリズマブ注射用シリンジ７５ｍｇ,オマリズマブ（遺伝子組換え）,７５"
    "ｍｇ０．５ｍＬ１筒,2290400G1021,,,,ゾレア皮下注７５ｍｇシリンジ,ノバルティス　ファーマ,,"
    "先発品,○,"
    "11476,,"};
// Holds brotizolam's names code, which the master lacks, so lendormin's name comes from here, with
// source Deletion and no addition.
const QStringList deletion{
    "一般名処方マスタ 削除リスト,,,,", ",,,,令和8年3月26日",
    "区分,一般名コード,一般名処方の標準的な記載,成分名,規格",
    "内用薬,1124009F1ZZZ,【般】ブロチゾラム錠０．２５ｍｇ,ブロチゾラム,０．２５ｍ"
    "ｇ１錠"};
} // namespace Lists2026

// Random lists over a small alphabet, so that repeats, stops of every kind,
// duplicate and empty keys, quotes and exception codes all occur.
QString pick(QRandomGenerator &random, const QStringList &choices)
{
    // bounded(n) gives a value in [0, n), so every choice can come up; choices must not be empty.
    return choices.at(random.bounded(choices.size()));
}

QString randomProduct(QRandomGenerator &random)
{
    // The picks mix values that meet the hand-built cases (G1, G1000, 1139004G2063) with empty and
    // near-miss ones, so keys, repeats and stops collide often in a list of a dozen records.
    QStringList fields{"内用薬",
                       pick(random, {"", "1", "123", "1234", "G1000", "G2000", "G1001",
                                     "1139004G2063", "1139004G2012"}),
                       pick(random, {"G1", "G2", "", "G"}),
                       "",
                       "",
                       pick(random, {"x", "", "xG1x", "G2", "G"}),
                       "",
                       pick(random, {"B1", "B2", "B3"}),
                       "",
                       pick(random, {"", "", kou, "★", "x"}),
                       pick(random, {sen, jun, kou, ""}),
                       pick(random, {"1", "○", "0", ""}),
                       pick(random, {"S1", "S2", ""})};
    // On average one record in ten is cut to its first 0 to 13 fields, where 13 keeps it whole, to
    // exercise the rule that missing fields read as empty.
    if (random.bounded(10) == 0)
        fields = fields.mid(0, random.bounded(14)); // a short or empty record
    return fields.join(',');
}

QString randomCell(QRandomGenerator &random, const QStringList &choices)
{
    // Adds stray, doubled and enclosing quotes, a quoted comma and a quoted line break to every
    // cell's choices, so malformed CSV reaches both paths.
    return pick(random, choices + QStringList{"\"", "\"\"", "\"a,b\"", "\"x\ny\"", "a\"b"});
}

QString randomGeneric(QRandomGenerator &random)
{
    // Seven cells, like generic(); the unquoted name N,3 adds a cell and shifts the later ones by
    // one.
    QStringList cells{
        "内用薬",
        randomCell(random, {"", "1", "123", "1234", "G1ZZZ", "G2ZZZ", "G1999", "1139004GAZZZ"}),
        randomCell(random, {"N1", "N2", "N,3"}),
        randomCell(random, {"G1ZZZ", "N4", "加算1"}),
        randomCell(random, {"", "s"}),
        "",
        ""};
    // On average one line in eight is cut to 0 to 7 cells; 7 keeps it whole, while fewer gives a
    // line below the seven cells a record needs.
    if (random.bounded(8) == 0)
        cells = cells.mid(0, random.bounded(8));
    return cells.join(',');
}

// Header rows of a names sheet: as published, with the columns in another
// order, and one that is no header.
QStringList namesHeaders()
{
    // The variants: the published layout with one column renamed, reordered and dropped columns,
    // quoted cells with a trailing space in one of them, and a column name that is not a header
    // column.
    return {"区分,一般名コード,一般名処方の標準的な記載,成分名,規格,一般名処方加算対象,例外コード,"
            "最低薬価,備考",
            "一般名処方の標準的な記載,一般名コード,備考,一般名処方加算対象",
            "\"一般名コード\",x,\"一般名処方の標準的な記載 \"", "区分,一般名コード,名前"};
}

// Exception header variants: the published leading columns, a reordered set, and one that stops
// before the product code column.
QStringList exceptionHeaders()
{
    return {"区分,一般名コード,一般名処方の標準的な記載,成分名,規格,薬価基準収載医薬品コード,品名",
            "薬価基準収載医薬品コード,一般名処方の標準的な記載,一般名コード",
            "区分,一般名コード,一般名処方の標準的な記載"};
}

// A sheet of up to `most` random records, and at times a header row among
// its first records.
QStringList randomSheet(QRandomGenerator &random, QString (*record)(QRandomGenerator &), int most,
                        const QStringList &headers)
{
    // Draws 0 to most-1 records.
    QStringList sheet;
    for (int i = random.bounded(most); i > 0; --i)
        sheet << record(random);
    // In half the sheets, a header row goes in at a position from 0 to min(size, 11); for a sheet
    // of 3 records that is 0 to 3, so the header can come first, between records or last.
    if (random.bounded(2))
        sheet.insert(random.bounded(qMin(int(sheet.size()), 11) + 1), pick(random, headers));
    return sheet;
}

QString randomException(QRandomGenerator &random)
{
    // Cell 1 is the names code, empty in two of the five picks as on a member row; cell 5 is the
    // product code, including the 11-character 1139004G206 that the product code rule rejects.
    QStringList cells{
        "",
        randomCell(random, {"", "", "1139004GAZZZ", "G2ZZZ", "G1"}),
        "",
        "",
        "",
        randomCell(random, {"1139004G2063", "1139004G2012", "G1000", "G2000", "1139004G206"}),
        "name"};
    if (random.bounded(8) == 0)
        cells = cells.mid(0, random.bounded(8));
    return cells.join(',');
}
} // namespace

// Lets NameSource serve as a QTest data column in masterOrder_data.
Q_DECLARE_METATYPE(NameSource)

class TestMatching : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the price list lines, the names master lines, and the lines both paths must
    // output: brand name, a comma, then the generic name, 後発なし or 一般名なし.
    void matching_data()
    {
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("generics");
        QTest::addColumn<QStringList>("expected");

        // Names records for groups G1, G3 and G5 and for the codes A1000 and P3000; G2, G4 and G9
        // have none.
        const QStringList gen{generic("A1ZZZ", "a1"), generic("G1ZZZ", "g1"),
                              generic("G3ZZZ", "g3"), generic("G5ZZZ", "g5"),
                              generic("P3ZZZ", "p3")};

        // Trace: Alpha's own code A1000 gives a1, and Alpha2's default G1000 gives g1. Generic3 is
        // an unflagged other-category record. Beta is an unflagged sen record with no names
        // record, so it gets 後発なし. Gamma is a flagged jun record and gets g3. Delta, unflagged and
        // in another category, gives no line.
        QTest::newRow("worked walk: each brand gets its own code's name")
            << QStringList{"header",
                           product("Alpha", "G1", "1", sen, "S1", false, "A1000"),
                           product("Alpha2", "G1", "1", sen, "S1", false),
                           product("Generic3", "G1", "0", "other", "S2", true, "P3000"),
                           product("Beta", "G2", "0", sen, "S3", false),
                           product("Gamma", "G3", "1", jun, "S4", false),
                           product("Delta", "G4", "0", "other", "S5", false)}
            << gen << QStringList{"Alpha,a1", "Alpha2,g1", "Beta,後発なし", "Gamma,g3"};
        // The first product line counts as a header, so a list of one line or of none outputs
        // nothing.
        QTest::newRow("header only") << QStringList{"header"} << gen << QStringList{};
        QTest::newRow("empty product list") << QStringList{} << gen << QStringList{};

        // The mends, on real records.
        QTest::newRow("brand before a generic of the next strength: own strength wins")
            << QStringList{header, nelbon5, nitrazepam10, nelbon10} << nitrazepamNames
            << QStringList{"ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ",
                           "ネルボン錠１０ｍｇ,【般】ニトラゼパム錠１０ｍｇ"};
        QTest::newRow("two brands of one ingredient at one price: two lines")
            << QStringList{header, nelbon10, benzalin10} << nitrazepamNames
            << QStringList{"ネルボン錠１０ｍｇ,【般】ニトラゼパム錠１０ｍｇ",
                           "ベンザリン錠１０,【般】ニトラゼパム錠１０ｍｇ"};
        QTest::newRow("the same brand twice at one price: one line")
            << QStringList{header, nelbon10, nelbon10, benzalin5} << nitrazepamNames
            << QStringList{"ネルボン錠１０ｍｇ,【般】ニトラゼパム錠１０ｍｇ",
                           "ベンザリン錠５,【般】ニトラゼパム錠５ｍｇ"};
        QTest::newRow("the published flag ○ counts like 1")
            << QStringList{header, withFlag(benzalin5, "○"), withFlag(nelbon5, "1")}
            << nitrazepamNames
            << QStringList{"ベンザリン錠５,【般】ニトラゼパム錠５ｍｇ",
                           "ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ"};
        // Only the exact marks 1 and ○ count: a different circle character, or ○ followed by a
        // space, leaves both 準先発品 records unflagged, so they output nothing.
        QTest::newRow("other marks are no flag")
            << QStringList{header, withFlag(benzalin5, "◯"), withFlag(nelbon5, "○ ")}
            << nitrazepamNames << QStringList{};
        // With the 5 mg names record removed, nelbon5 finds no name even though the 10 mg record
        // exists; nitrazepam10, a 後発品 record, outputs nothing.
        QTest::newRow("own key missing: no name rather than the neighbour's")
            << QStringList{header, nelbon5, nitrazepam10} << QStringList(nitrazepamNames.mid(1))
            << QStringList{"ネルボン錠５ｍｇ,一般名なし"};

        // Even with an empty master, an unflagged 先発品 gives 後発なし.
        QTest::newRow("originator without generics and without a master record")
            << QStringList{"h", product("Solo", "G1", "0", sen, "S", false)} << QStringList{}
            << QStringList{"Solo,後発なし"};
        // Real records of 2025-08-14: originators without generics whose
        // generic name the master still gives (here only the 1 mg one's).
        QTest::newRow("originator without generics, master has its name")
            << QStringList{header,
                           "内用薬,1179026F2027,チミペロン,１ｍｇ１錠,,,,トロペロン錠１ｍｇ,"
                           "アルフレッサファーマ,,先発品,,8.9,,",
                           "内用薬,1179026F3023,チミペロン,３ｍｇ１錠,,,,トロペロン錠３ｍｇ,"
                           "アルフレッサファーマ,,先発品,,24.5,,"}
            << QStringList{"内用薬,1179026F2ZZZ,【般】チミペロン錠１ｍｇ,チミペロン,１ｍｇ１錠,"
                           "\"加算1,2\",,6.1,"}
            << QStringList{"トロペロン錠１ｍｇ,【般】チミペロン錠１ｍｇ",
                           "トロペロン錠３ｍｇ,後発なし"};
        QTest::newRow("foreign stop on another group: next record examined")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false),
                           product("B", "G2", "0", sen, "S", false)}
            << gen << QStringList{"A,g1", "B,後発なし"};
        // The second R record has the same brand and group and is skipped despite its own code
        // G5000; Other is unflagged with an empty category and gives nothing.
        QTest::newRow("repeat record is skipped")
            << QStringList{"h", product("R", "G1", "1", sen, "S", false, "G1000"),
                           product("R", "G1", "1", sen, "S", false, "G5000"),
                           product("Other", "G2", "0", "", "S", false)}
            << gen << QStringList{"R,g1"};
        // M is a generic record of G1 whose field 5 holds G1; the walk from A stops at it, and
        // After is still handled.
        QTest::newRow("match stop: the walk goes on after the matching record")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false, "G1000"),
                           product("M", "G1", "0", kou, "T", true, "P3000"),
                           product("After", "G2", "0", sen, "S", false)}
            << gen << QStringList{"A,g1", "After,後発なし"};
        QTest::newRow("flagged with another secondary key: foreign stop, second handled too")
            << QStringList{"h", product("A", "G1", "1", sen, "S1", false),
                           product("A", "G1", "1", sen, "S2", false, "G3000")}
            << gen << QStringList{"A,g1", "A,g3"};
        QTest::newRow("same-group originator: foreign stop, then its own line")
            << QStringList{"h", product("A", "G1", "1", sen, "S1", false),
                           product("O", "G1", "0", sen, "S2", false, "N1000")}
            << gen << QStringList{"A,g1", "O,後発なし"};
        // Both A lines output g1 although they repeat; N1 and N2, unflagged jun and kou, add
        // nothing.
        QTest::newRow("end of list in own group: the records after the brand come again")
            << QStringList{"h", product("A", "G1", "1", sen, "S1", false),
                           product("A", "G1", "1", sen, "S1", false),
                           product("N1", "G1", "0", jun, "S2", false),
                           product("N2", "G1", "0", kou, "S3", false)}
            << gen << QStringList{"A,g1", "A,g1"};
        // Here the second A comes after N1 and ends the walk, so there is one line, unlike the
        // previous row where the repeat follows straight away.
        QTest::newRow("end of list on a repeat: the walk ends there")
            << QStringList{"h", product("A", "G1", "1", sen, "S1", false),
                           product("N1", "G1", "0", kou, "S2", false),
                           product("A", "G1", "1", sen, "S1", false)}
            << gen << QStringList{"A,g1"};
        QTest::newRow("flagged last line")
            << QStringList{"h", product("L", "G5", "1", sen, "S", false)} << gen
            << QStringList{"L,g5"};
        // The row treats G1ZZZ and G1YYY as the same key; only the first record's name is output.
        QTest::newRow("duplicate keys: the first record wins")
            << QStringList{"h", product("D", "G1", "1", sen, "S", false)}
            << QStringList{generic("G1ZZZ", "first"), generic("G1YYY", "second")}
            << QStringList{"D,first"};
        // Product code 12 must not reach the record with an empty code, yet it reaches the record
        // with code 9.
        QTest::newRow("empty field 2 never matches an empty key")
            << QStringList{"h", product("E", "G1", "1", sen, "S", false, "12")}
            << QStringList{generic("", "nothing"), generic("9", "short")} << QStringList{"E,short"};
        QTest::newRow("no generic found")
            << QStringList{"h", product("F", "G9", "1", sen, "S", false)} << gen
            << QStringList{"F,一般名なし"};
        QTest::newRow("quasi-originator flagged like an originator, unflagged silent")
            << QStringList{"h", product("Q1", "G3", "1", jun, "S", false),
                           product("Q2", "G4", "0", jun, "S", false)}
            << gen << QStringList{"Q1,g3"};
        QTest::newRow("other category passed over after a foreign stop")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false),
                           product("X", "G2", "0", kou, "S", false),
                           product("Y", "G2", "", "", "S", false)}
            << gen << QStringList{"A,g1"};
        // The empty line, a,b and the all-empty record output nothing. Short ends at field 11, the
        // flag, and is read as flagged. Tail ends at field 10, so it is an unflagged 先発品 that
        // still gets g3 from the master.
        QTest::newRow("records shorter than 13 fields read missing fields as empty")
            << QStringList{"h",
                           "",
                           "a,b",
                           "x,G1000,G1,,,,,Short,,,先発品,1",
                           ",,,,,,,,,,,,",
                           "x,G3000,G3,,,,,Tail,,,先発品"}
            << gen << QStringList{"Short,g1", "Tail,g3"};
        // Only the last line counts as a record, since it has seven cells, a code and an empty
        // name, so A gets that empty name rather than 一般名なし; x,,y,,,, has seven cells but an empty
        // code.
        QTest::newRow("generic lines of fewer than seven cells are no records")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false)}
            << QStringList{"", "x", "x,G1ZZZ,short", "x,,y,,,,", "x,G1ZZZ,,,,,"}
            << QStringList{"A,"};
        // Quotes around cells are removed and a doubled quote inside becomes one, so B's name is
        // g"2.
        QTest::newRow("quoted cells around the code and the name")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false),
                           product("B", "G2", "1", sen, "S", false)}
            << QStringList{"\"内用薬\",G1ZZZ,g1,,,,", "\"外用薬\",\"G2ZZZ\",\"g\"\"2\",,,,"}
            << QStringList{"A,g1", "B,g\"2"};
        // A name that parses to text with a comma or line break is never written into the
        // comma-joined output; the brand reads 一般名なし instead.
        QTest::newRow("a name with a comma or line break is not shown cut")
            << QStringList{"h", product("A", "G1", "1", sen, "S", false),
                           product("B", "G2", "1", sen, "S", false)}
            << QStringList{generic("G1ZZZ", "\"x,y\""), generic("G2ZZZ", "\"x\ny\"")}
            << QStringList{"A,一般名なし", "B,一般名なし"};
    }

    // Each row is checked three ways: fast lines, literal lines, then agreement on brand positions
    // and name details.
    void matching()
    {
        QFETCH(QStringList, products);
        QFETCH(QStringList, generics);
        QFETCH(QStringList, expected);
        QCOMPARE(fast(products, generics), expected);
        QCOMPARE(literal(products, generics), expected);
        QVERIFY(sameBrandRecords(products, generics));
    }

    // A brand's generic text, in the order the masters are asked, on real
    // rows of the lists of 2026; each row's sheets are all five, or as
    // `without` leaves them.
    void masterOrder_data()
    {
        using namespace Lists2026;
        // without names the sheets left empty for a row; source and addition are the details
        // expected for the first name.
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QString>("without");
        QTest::addColumn<QString>("line");
        QTest::addColumn<NameSource>("source");
        QTest::addColumn<QString>("addition");

        // timoptolXe is a flagged 先発品 whose code is mapped to 1319702QAZZZ only in the master's
        // exception sheet, so its name, addition and note come from that master record.
        QTest::newRow("the master's exception sheet, with the name's note")
            << QStringList{priceHeader, timoptolXe} << ""
            << "チモプトールＸＥ点眼液０．２５％,【般】チモロール点眼液０．２５％（持続性）"
            << NameSource::Master << "加算1,2";
        QTest::newRow("the biosimilar master's exception sheet")
            << QStringList{priceHeader, xolair} << ""
            << "ゾレア皮下注７５ｍｇシリンジ,【般】オマリズマブ注射用シリンジ７５ｍｇ"
            << NameSource::Biosimilar << "加算1,2";
        // With both biosimilar sheets cleared, xolair has no mapping, so it gets 一般名なし, source
        // None and an empty addition.
        QTest::newRow("without the biosimilar master: no name")
            << QStringList{priceHeader, xolair} << "biosimilar"
            << "ゾレア皮下注７５ｍｇシリンジ,一般名なし" << NameSource::None << "";
        QTest::newRow("the prefix in the master")
            << QStringList{priceHeader, benzalin} << ""
            << "ベンザリン錠５,【般】ニトラゼパム錠５ｍｇ" << NameSource::Master << "加算1,2";
        // lendormin is unflagged and its prefix 1124009F1 is only in the deletion list, which
        // gives the name with no addition; brotizolam gives no line.
        QTest::newRow("the prefix only in the deletion list, unflagged")
            << QStringList{priceHeader, lendormin, brotizolam} << ""
            << "レンドルミン錠０．２５ｍｇ,【般】ブロチゾラム錠０．２５ｍｇ" << NameSource::Deletion
            << "";
        QTest::newRow("without the deletion list: a generic (★) on the list, so 一般名なし")
            << QStringList{priceHeader, lendormin, brotizolam} << "deletion"
            << "レンドルミン錠０．２５ｍｇ,一般名なし" << NameSource::None << "";
        QTest::newRow("unflagged, no name, a generic (★) on the list: 一般名なし")
            << QStringList{priceHeader, lexotan, bromazepam} << ""
            << "レキソタン錠１,一般名なし" << NameSource::None << "";
        QTest::newRow("unflagged, no name, a generic (後発品) on the list: 一般名なし")
            << QStringList{priceHeader, taxol, paclitaxel} << ""
            << "タキソール注射液３０ｍｇ,一般名なし" << NameSource::None << "";
        // Unlike the two rows above, no generic of eurodin's ingredient is on the list, so the
        // unflagged originator gets 後発なし rather than 一般名なし.
        QTest::newRow("unflagged, no name, no generic on the list: 後発なし")
            << QStringList{priceHeader, eurodin} << ""
            << "ユーロジン散１％,後発なし" << NameSource::None << "";
    }

    void masterOrder()
    {
        QFETCH(QStringList, products);
        QFETCH(QString, without);
        QFETCH(QString, line);
        QFETCH(NameSource, source);
        QFETCH(QString, addition);
        using namespace Lists2026;
        // All five sheets by default; biosimilar clears that sheet and its exception sheet
        // together, while deletion clears only the deletion list.
        Sheets sheets{master, masterExceptions, biosimilar, biosimilarExceptions, deletion};
        if (without == "biosimilar")
            sheets.biosimilar = sheets.biosimilarExceptions = QStringList();
        else if (without == "deletion")
            sheets.deletion = QStringList();
        const MatchedLines matched = fastMatch(products, sheets);
        QCOMPARE(matched.lines, QStringList{line});
        // Each row has one product after the header, so the first name details belong to the
        // expected line.
        QCOMPARE(matched.names.first().source, source);
        QCOMPARE(matched.names.first().addition, addition);
        // Only timolol's master record has a note, so the note is checked only there.
        if (line.startsWith("チモプトール"))
            QCOMPARE(matched.names.first().note, timololNote);
        // The reference must also agree on these sheets.
        QCOMPARE(disagreement(products, sheets), QString());
    }

    void exceptionCodes_data()
    {
        QTest::addColumn<QStringList>("exceptions");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("expected");

        // title, date and head copy the exception sheet's layout; group maps names code
        // 1139004GAZZZ, and member lists デパケンＲ's code 1139004G2063 with an empty cell 1.
        const QString title = "一般名処方マスタ（例外コード表）,,,,,,,,,,,,,,,,";
        const QString date = ",,,,,,,,,,,,,,,,令和7年8月14日適用";
        const QString head = "区分,一般名コード,一般名処方の標準的な記載,成分名,規格,"
                             "薬価基準収載医薬品コード,品名,,,,メーカー名,,先発医薬品,,薬価,,";
        const QString group = "内用薬,1139004GAZZZ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ,"
                              "バルプロ酸ナトリウム,２００ｍｇ１錠,1139004G2012,,,,"
                              "バルプロ酸ナトリウム２００ｍｇ徐放錠,,後発品,,,10.4,,";
        const QString member = ",,,,,1139004G2063,局,,,デパケンＲ錠２００ｍｇ,日医工岐阜工場,,"
                               "先発品,○,11.3,,";

        // flag goes into field 11 of the single product: with 1 it is a flagged 先発品, with an empty
        // value an originator without generics.
        QTest::newRow("no exception list: own key, no name") << QStringList() << "1"
                                                             << "デパケンＲ錠２００ｍｇ,一般名なし";
        QTest::newRow("group row with its members: the group's code")
            << QStringList{title, date, head, group, member} << "1"
            << "デパケンＲ錠２００ｍｇ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ";
        QTest::newRow("title and header rows map nothing")
            << QStringList{title, date, head, member} << "1"
            << "デパケンＲ錠２００ｍｇ,一般名なし";
        // A later row that maps 1139004G2063 to 1139004GBZZZ is ignored.
        QTest::newRow("first mapping wins")
            << QStringList{group, member, "内用薬,1139004GBZZZ,,,,1139004G2063,,,,,"} << "1"
            << "デパケンＲ錠２００ｍｇ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ";
        // A mapped product uses only the mapped code; when that code has no names record, its own
        // prefix is not tried.
        QTest::newRow("mapping to a code with no record: no name, not the own key's")
            << QStringList{"内用薬,1139004GCZZZ,,,,1139004G2063"} << "1"
            << "デパケンＲ錠２００ｍｇ,一般名なし";
        // The product maps to the 5 mg nitrazepam names code, so it takes that name although the
        // ingredient differs, which shows the mapping is used instead of the own key.
        QTest::newRow("mapping beats the own key")
            << QStringList{"内用薬,1124003F2ZZZ,,,,1139004G2063"} << "1"
            << "デパケンＲ錠２００ｍｇ,【般】ニトラゼパム錠５ｍｇ";
        // Neither row maps: 1139004G206 has only 11 characters, and the other code starts with a
        // full-width digit.
        QTest::newRow("product code must be 12 ASCII letters or digits")
            << QStringList{"内用薬,1124003F2ZZZ,,,,1139004G206", "x,1124003F2ZZZ,,,,１139004G2063"}
            << "1"
            << "デパケンＲ錠２００ｍｇ,一般名なし";
        QTest::newRow("originator without generics: mapped through the sheet")
            << QStringList{title, date, head, group, member} << ""
            << "デパケンＲ錠２００ｍｇ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ";
        QTest::newRow("originator without generics: mapping beats the own key")
            << QStringList{"内用薬,1124003F2ZZZ,,,,1139004G2063"} << ""
            << "デパケンＲ錠２００ｍｇ,【般】ニトラゼパム錠５ｍｇ";
        QTest::newRow("originator without generics, not mapped: no generic product")
            << QStringList{title, date, head} << ""
            << "デパケンＲ錠２００ｍｇ,後発なし";
        // The quoted cell with a line break parses as one cell, and the output name still comes
        // from the names master, not from that cell.
        QTest::newRow("quoted cells, as a spreadsheet writes them")
            << QStringList{"\"内用薬\",\"1139004GAZZZ\",\"【般】バルプロ酸\nＮａ\",,,"
                           "\"1139004G2063\""}
            << "1"
            << "デパケンＲ錠２００ｍｇ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ";
    }

    void exceptionCodes()
    {
        QFETCH(QStringList, exceptions);
        QFETCH(QString, flag);
        QFETCH(QString, expected);
        // A price list holding one valproate product whose field 11 is the row's flag.
        const QStringList products{
            header,
            "内用薬,1139004G2063,バルプロ酸ナトリウム,２００ｍｇ１錠,局,,,デパケンＲ錠２００"
            "ｍｇ,日医工岐阜工場,,先発品," +
                flag + ",11.3,,"};
        // Names master with the valproate group record and the 5 mg nitrazepam record, the two
        // targets of the mappings above.
        const QStringList generics{
            "内用薬,1139004GAZZZ,【般】バルプロ酸Ｎａ徐放錠２００ｍｇ,バルプロ酸ナトリウム,"
            "２００ｍｇ１錠,加算1,例外コード,10.4,",
            nitrazepamNames.first()};
        QCOMPARE(fast(products, generics, exceptions), QStringList{expected});
        QCOMPARE(literal(products, generics, exceptions), QStringList{expected});
    }

    void exceptionCodesCountsProductCodes()
    {
        // Rows: a group row mapping CCC1 to G1ZZZ, a member row whose CCC2 takes G1ZZZ from it, a
        // member row repeating CCC1, and a group row whose product code bad is not 12 characters.
        const QStringList records =
            Csv::readRecords(QStringLiteral("x,G1ZZZ,,,,AAAABBBBCCC1\n,,,,,AAAABBBBCCC2\n,,,,,"
                                            "AAAABBBBCCC1\nx,G2ZZZ,,,,bad\n"),
                             30000, DataFiles::maxCellChars)
                .records;
        const ExceptionCodes codes = exceptionCodesFrom(records);
        // CCC1 is counted once despite its repeat, and bad adds nothing, which leaves two codes.
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes.value("AAAABBBBCCC2"), QString("G1ZZZ"));
    }

    // One brand flagged all the way down, then one unflagged record of its
    // group: the walk comes back after every record, so a plain walk scans
    // to the end from each of them.
    void revisitingRunGivesTheLiteralLines()
    {
        // 400 flagged Same records, then one unflagged kou record; the reference gives one line
        // for each Same record, 400 in all.
        QStringList products{"h"};
        for (int i = 0; i < 400; ++i)
            products << product("Same", "G1", "1", sen, "S", false);
        products << product("Last", "G1", "0", kou, "T", false);
        const QStringList expected = literal(products, {generic("G1ZZZ", "g1")});
        QCOMPARE(expected.size(), 400);
        QCOMPARE(fast(products, {generic("G1ZZZ", "g1")}), expected);
    }

    void agreesWithTheLiteralReferenceOnRandomLists()
    {
        // A fixed seed makes every round repeatable, so the round number printed on failure can be
        // run again.
        QRandomGenerator random(20261210);
        for (int round = 0; round < 3000; ++round) {
            QStringList products{"header"};
            // Zero to eleven products after the header.
            for (int i = random.bounded(12); i > 0; --i)
                products << randomProduct(random);
            Sheets sheets;
            sheets.master = randomSheet(random, randomGeneric, 8, namesHeaders());
            sheets.masterExceptions = randomSheet(random, randomException, 5, exceptionHeaders());
            // In half the rounds the biosimilar sheet and its exceptions are present together; the
            // deletion list is present in an independent half.
            if (random.bounded(2)) {
                sheets.biosimilar = randomSheet(random, randomGeneric, 4, namesHeaders());
                sheets.biosimilarExceptions =
                    randomSheet(random, randomException, 3, exceptionHeaders());
            }
            if (random.bounded(2))
                sheets.deletion = randomSheet(random, randomGeneric, 4, namesHeaders());
            const QString differs = disagreement(products, sheets);
            // On failure, prints the round, all six inputs and the difference disagreement
            // returned.
            QVERIFY2(differs.isEmpty(),
                     qPrintable(QString("round %1\nproducts:\n%2\nmaster:\n%3\nexceptions:\n%4"
                                        "\nbiosimilar:\n%5\nits exceptions:\n%6\ndeletion:\n%7\n%8")
                                    .arg(round)
                                    .arg(products.join('\n'), sheets.master.join('\n'),
                                         sheets.masterExceptions.join('\n'),
                                         sheets.biosimilar.join('\n'),
                                         sheets.biosimilarExceptions.join('\n'),
                                         sheets.deletion.join('\n'), differs)));
        }
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestMatching)
#include "tst_matching.moc"
