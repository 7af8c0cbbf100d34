/*
 * Tests runConversion, which builds the display list and its record in a data folder from the
 * price list, the generic-name master and its side lists, found there as CSV files or as
 * workbooks. Each test fills a TestDataFolder, runs the conversion through Run, which keeps the
 * comma-check callback's messages and the ReadLines the run fills, and compares the written files
 * and the ConversionOutcome with fixtures. The data-driven tests put a file shape, a wrong
 * encoding or a surplus workbook in a list's place and require a Problem naming the file, with the
 * old display list kept byte for byte and no ".ippan.csv" temporary left. Two tests feed
 * readProductList and readMasterRecords an endless generated device to reach the byte limit
 * without disk.
 */
#include "convert/conversion.h"
#include "data/csvrecords.h"
#include "data/datafiles.h"
#include "data/displaylist.h"
#include "data/listrecord.h"
#include "data/rawlists.h"
#include "data/textdecoding.h"
#include "support/packages.h"
#include "support/testdatafolder.h"

#include <QProcess>
#include <QTextCodec>
#include <QtTest>
#include <cstring>

namespace
{
// A one-line display list written before a run, so the result shows whether the run replaced it or
// kept it.
const QByteArray oldList = "ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\n";

// A product record of 13 fields with the generics flag set.
QByteArray flaggedRecord(const QByteArray &brand, const QByteArray &code)
{
    // Fields by index: 0 the kind, 1 the code, 2 "G", 7 the brand, 10 "先発品", 11 "1", 12 "S",
    // twelve commas in all; lists2026GiveEveryOfficialName reads fields at these same positions.
    return "内用薬," + code + ",G,,,,," + brand + ",,,先発品,1,S\n";
}

// A run whose check messages are recorded instead of shown.
struct Run {
    // outcome is declared after messages and read, and members are built in declaration order, so
    // both exist before runConversion runs and its callback and &read reach live objects.
    explicit Run(const DataFolder &folder)
        : outcome(runConversion(
              folder,
              [this](int position, int commas) {
                  // Each message is "position,=commas", e.g. "0,=9" for a first line with nine
                  // commas.
                  messages << QString("%1,=%2").arg(position).arg(commas);
              },
              &read))
    {
    }
    explicit Run(const TestDataFolder &folder) : Run(folder.dataFolder()) {}

    QStringList messages;
    ReadLines read;
    ConversionOutcome outcome;
};

// Splitting leaves one empty piece after a final newline, which is dropped: "a\nb\n" gives two
// lines and empty bytes give none; a "\r" stays part of its line.
QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// An endless list of one line repeated, made as it is read.
class GeneratedDevice : public QIODevice
{
public:
    // Opens itself read-only at once, so a reader can use it without calling open.
    explicit GeneratedDevice(const QByteArray &line) : line(line) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Copies from the repeated line at offset produced modulo its length, wrapping to its
        // start: with a 10-byte line, 7 bytes produced and maxSize 5, it copies bytes 7 to 9, then
        // bytes 0 and 1.
        for (qint64 done = 0; done < maxSize;) {
            const qint64 at = produced % line.size();
            const qint64 piece = qMin(maxSize - done, line.size() - at);
            std::memcpy(data + done, line.constData() + at, size_t(piece));
            done += piece;
            produced += piece;
        }
        // Every request is filled in full, so the device never signals an end and a reader stops
        // only on its own limit.
        return maxSize;
    }
    // Writes fail, matching the read-only open.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray line;
    // Bytes handed out so far, so each read resumes mid-line where the last one stopped.
    qint64 produced = 0;
};

// The price list's header row as a sheet's first row.
QByteArray priceListHeaderRow()
{
    // The fixture CSV's first line, cut at its first newline and split on commas, becomes a sheet
    // row through inlineRow.
    const QByteArray csv = fixtureFile("published-csv/tp20250814-01_01.csv");
    return inlineRow(QString::fromUtf8(csv.left(csv.indexOf('\n'))).split(','));
}

// What a test puts in a list's place: a shape of the file system, or
// content no list has.
enum class Shape {
    // Missing to Sparse are made by TestDataFolder::put through fileShape; the rest are content
    // from contentOf, except ExceptionSheet and Swapped, which putShape arranges by moving real
    // files.
    Missing,
    NamedPipe,
    Directory,
    LinkLoop,
    DanglingLink,
    ReadError,
    Sparse,
    ShiftJis,
    OverlongName,
    Empty,
    ByteOrderMarkOnly,
    HeaderOnly,
    ShortRecords,
    CrOnlyLineEnds,
    Garbage,
    ExceptionSheet,
    Swapped,
    UnclosedQuote,
    ShortLinesFirst,
};

// Maps only the file-system shapes; nullopt tells putShape to write content instead.
std::optional<FileShape> fileShape(Shape shape)
{
    switch (shape) {
    case Shape::Missing:
        return FileShape::Missing;
    case Shape::NamedPipe:
        return FileShape::NamedPipe;
    case Shape::Directory:
        return FileShape::Directory;
    case Shape::LinkLoop:
        return FileShape::LinkLoop;
    case Shape::DanglingLink:
        return FileShape::DanglingLink;
    case Shape::ReadError:
        return FileShape::ReadError;
    case Shape::Sparse:
        return FileShape::Sparse;
    default:
        return std::nullopt;
    }
}

QByteArray binaryGarbage()
{
    // 4096 bytes, byte i being (i × 7919) mod 256; the hostile test expects a WrongEncoding
    // problem for them.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    return garbage;
}

// The content of a list that `shape` puts in its place, where it is made of
// the real list `real`.
QByteArray contentOf(Shape shape, const QByteArray &real)
{
    switch (shape) {
    case Shape::ShiftJis:
        // The real list re-encoded in Shift_JIS, which the folder's UTF-8 is to refuse.
        return shiftJis()->fromUnicode(QString::fromUtf8(real));
    case Shape::OverlongName:
        // Replaces "【般】" and "ネルボン" with 40000 x's each, so either the master's generic-name cell
        // or the product list's brand runs past the cell limit.
        return QByteArray(real)
            .replace("【般】", QByteArray(40000, 'x'))
            .replace("ネルボン", QByteArray(40000, 'x'));
    case Shape::ByteOrderMarkOnly:
        // The UTF-8 byte-order mark and nothing after it.
        return "\xEF\xBB\xBF";
    case Shape::HeaderOnly:
        // indexOf gives the first newline's position, so + 1 keeps the header line with its
        // newline.
        return real.left(real.indexOf('\n') + 1);
    case Shape::ShortRecords:
        // The header and one record of nine fields, fewer than the thirteen a product record has.
        return productHeaderLine +
               "内用薬,1124003F2230,ニトラゼパム,５ｍｇ１錠,,,,ネルボン錠５ｍｇ,"
               "アルフレッサ\n";
    case Shape::CrOnlyLineEnds:
        // With no "\n" left the whole file is one line, which the product reader refuses as too
        // long.
        return QByteArray(real).replace("\r\n", "\r");
    case Shape::Garbage:
        return binaryGarbage();
    case Shape::UnclosedQuote:
        // The quote opened before the code is never closed, so the rest of the file is one
        // unfinished field.
        return "内用薬,\"1124003F2ZZZ,【般】ニトラゼパム錠５ｍｇ,,,,,,\n";
    case Shape::ShortLinesFirst:
        // 30000 two-field lines, as many records as the master reader takes, come before the real
        // records, so none of those is reached.
        return QByteArray("ignored,1124003F2ZZZ\n").repeated(30000) + real;
    default:
        // Only Shape::Empty reaches this from putShape.
        return QByteArray(); // Empty
    }
}

// Puts `shape` in the place of `name`; why the platform cannot, or nothing.
std::optional<QString> putShape(const TestDataFolder &folder, const QString &name, Shape shape)
{
    // The display list's real content here is oldList; the other lists come from the sample files.
    const QByteArray real = name == DataFiles::displayList ? oldList : sampleFile(name);
    if (const std::optional<FileShape> made = fileShape(shape))
        return folder.put(name, *made, real.left(real.indexOf('\n') + 1), 2500LL * 1024 * 1024);
    if (shape == Shape::ExceptionSheet) {
        // The exception sheet under the master's name and no exception sheet left, so the master
        // yields no generic names.
        folder.write(name, sampleFile(DataFiles::exceptionList));
        folder.remove(DataFiles::exceptionList);
    } else if (shape == Shape::Swapped) {
        // The two contents exchanged; the hostile test expects the problem on the exception list.
        folder.write(DataFiles::genericNameList, sampleFile(DataFiles::exceptionList));
        folder.write(DataFiles::exceptionList, sampleFile(DataFiles::genericNameList));
    } else {
        folder.write(name, contentOf(shape, real));
    }
    return std::nullopt;
}

// A one-sheet workbook of the rows of a sheet saved as CSV, its first row
// replaced by `title`.
QByteArray workbookOf(const QByteArray &csv, const QString &title)
{
    // Reads at most 30000 records, each cell within maxCellChars.
    const QStringList records =
        Csv::readRecords(QString::fromUtf8(csv), 30000, DataFiles::maxCellChars).records;
    // The title takes the first row, and records.mid(1) drops the CSV's own first row.
    QByteArray rows = inlineRow({title});
    for (const QString &record : records.mid(1))
        rows += inlineRow(Csv::cells(record));
    return zipPackage(workbookParts(rows));
}

// "code<TAB>name" lines of a truth file, as a map.
QMap<QString, QString> truthOf(const QString &fixture)
{
    // Lines without a tab, such as the empty piece after a final newline, are skipped; a repeated
    // code keeps its last name, as QMap::insert replaces.
    QMap<QString, QString> truth;
    for (const QString &line : QString::fromUtf8(fixtureFile(fixture)).split('\n'))
        if (line.count('\t') >= 1)
            truth.insert(line.section('\t', 0, 0), line.section('\t', 1, 1));
    return truth;
}

QString displayLineFor(const QByteArray &list, const QString &brand)
{
    // Matching brand + "," needs the brand field to equal brand, not merely begin with it; the
    // result is the rest of the line, and an empty string when no line matches.
    for (const QString &line : linesOf(list))
        if (line.startsWith(brand + ","))
            return line.mid(brand.size() + 1);
    return QString();
}
} // namespace

// Registers the two enums for use as QTest data columns.
Q_DECLARE_METATYPE(Problem::Kind)
Q_DECLARE_METATYPE(Shape)

class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    void checkMessage_data()
    {
        // products is the whole product list; messages is the callback's output in order.
        QTest::addColumn<QByteArray>("products");
        QTest::addColumn<QStringList>("messages");

        // A file with no lines reports only position 0 with no commas, while a header alone
        // reports the absent second line at position 1.
        QTest::newRow("empty list") << QByteArray() << QStringList{"0,=0"};
        QTest::newRow("header only") << productHeaderLine << QStringList{"1,=0"};
        // Nine commas on the first line draw a message; the record after it, with twelve, does
        // not.
        QTest::newRow("first line 9 commas")
            << QByteArray("h,1,2,3,4,5,6,7,8,9\n") + flaggedRecord("X", "1234")
            << QStringList{"0,=9"};
        // Both short lines are reported, each with its own position and count.
        QTest::newRow("both lines short") << QByteArray("a,b\nc\n") << QStringList{"0,=1", "1,=0"};
        QTest::newRow("ten commas: no message")
            << productHeaderLine + flaggedRecord("X", "1234") << QStringList{};
        QTest::newRow("third line is not checked")
            << productHeaderLine + flaggedRecord("X", "1234") + "a,b,c\n"
            << QStringList{};
    }

    void checkMessage()
    {
        QFETCH(QByteArray, products);
        QFETCH(QStringList, messages);

        TestDataFolder folder;
        folder.write(DataFiles::productList, products);
        // A one-record master with the record's code 1234, so the run has a name to write.
        folder.write(DataFiles::genericNameList, "a,1234,Generic,,,,\n");
        const Run run(folder);
        QCOMPARE(run.messages, messages);
        // The run goes on after the message.
        QVERIFY(run.read.productLines);
        // Every line of the file, short ones included, is among the read lines.
        QCOMPARE(run.read.productLines->size(), products.count('\n'));
    }

    void realListsGiveTheirOwnGenericNames_data()
    {
        // The two expected generic parts: with the exception sheet in the folder and with it
        // removed.
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("withExceptions");
        QTest::addColumn<QString>("withoutExceptions");

        const QString none = "一般名なし";
        QTest::newRow("5 mg beside a 10 mg generic") << "ネルボン錠５ｍｇ"
                                                     << "【般】ニトラゼパム錠５ｍｇ"
                                                     << "【般】ニトラゼパム錠５ｍｇ";
        QTest::newRow("same price as another brand") << "ベンザリン錠１０"
                                                     << "【般】ニトラゼパム錠１０ｍｇ"
                                                     << "【般】ニトラゼパム錠１０ｍｇ";
        QTest::newRow("0.125 mg") << "ハルシオン０．１２５ｍｇ錠"
                                  << "【般】トリアゾラム錠０．１２５ｍｇ"
                                  << "【般】トリアゾラム錠０．１２５ｍｇ";
        QTest::newRow("1 mg") << "サイレース錠１ｍｇ"
                              << "【般】フルニトラゼパム錠１ｍｇ"
                              << "【般】フルニトラゼパム錠１ｍｇ";
        QTest::newRow("10 mg CR") << "アダラートＣＲ錠１０ｍｇ"
                                  << "【般】ニフェジピン徐放錠１０ｍｇ（２４時間持続）"
                                  << "【般】ニフェジピン徐放錠１０ｍｇ（２４時間持続）";
        // Brands whose codes the exception sheet maps read 一般名なし once it is gone; the rows above
        // keep the same name either way.
        QTest::newRow("exception code") << "デパケンＲ錠２００ｍｇ"
                                        << "【般】バルプロ酸Ｎａ徐放錠２００ｍｇ" << none;
        QTest::newRow("exception code, line break in the master's strength cell")
            << "ナゾネックス点鼻液５０μｇ５６噴霧用"
            << "【般】モメタゾン点鼻液５０μｇ５６噴霧用" << none;
        QTest::newRow("exception code of a tape")
            << "モーラステープ２０ｍｇ"
            << "【般】ケトプロフェンテープ２０ｍｇ（７×１０ｃｍ非温感）" << none;
        QTest::newRow("exception code of a lotion")
            << "ヒルドイドローション０．３％"
            << "【般】ヘパリン類似物質外用液０．３％（乳剤性）" << none;
        // An originator with no generic reads 後発なし in both runs.
        QTest::newRow("originator without generics") << "ユーロジン散１％"
                                                     << "後発なし"
                                                     << "後発なし";
    }

    void realListsGiveTheirOwnGenericNames()
    {
        QFETCH(QString, brand);
        QFETCH(QString, withExceptions);
        QFETCH(QString, withoutExceptions);

        TestDataFolder folder;
        folder.writeRealLists();
        QVERIFY(Run(folder).outcome.completed());
        // The first run writes the display list with the exception sheet present.
        QCOMPARE(displayLineFor(folder.read(DataFiles::displayList), brand), withExceptions);

        // The same folder runs again without the exception sheet, and the second run overwrites
        // the list.
        folder.remove(DataFiles::exceptionList);
        QVERIFY(Run(folder).outcome.completed());
        QCOMPARE(displayLineFor(folder.read(DataFiles::displayList), brand), withoutExceptions);
    }

    // The demo's display list is what the program makes of the real
    // excerpts; without the exception sheet exactly the eight brands it maps
    // lose their names.
    void realListsGiveTheExpectedDisplayList()
    {
        TestDataFolder folder;
        folder.writeRealLists();
        // Written first so that matching the sample shows the run replaced it.
        folder.write(DataFiles::displayList, oldList);
        const Run with(folder);
        QVERIFY(with.outcome.completed());
        // 42 codes come from the sample exception sheet.
        QCOMPARE(with.outcome.exceptionCodes, std::optional<int>(42));
        const QByteArray withList = folder.read(DataFiles::displayList);
        QCOMPARE(withList, sampleFile(DataFiles::displayList));
        // linesWritten equals the count of lines in the written file.
        QCOMPARE(with.outcome.linesWritten, linesOf(withList).size());
        // Lines end in "\n" alone.
        QVERIFY(!withList.contains('\r'));

        folder.remove(DataFiles::exceptionList);
        const Run without(folder);
        // nullopt, not 0, when there is no exception sheet.
        QCOMPARE(without.outcome.exceptionCodes, std::nullopt);
        const QByteArray withoutList = folder.read(DataFiles::displayList);
        QCOMPARE(withoutList, fixtureFile("ippan-without-reigai.csv"));

        // The line-by-line comparison rests on both lists having the same lines in the same order;
        // each differing line must end in 一般名なし, and its brand is collected.
        const QStringList a = linesOf(withList), b = linesOf(withoutList);
        QCOMPARE(a.size(), b.size());
        QStringList changed;
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i)) {
                QVERIFY2(b.at(i).endsWith(",一般名なし"), qPrintable(b.at(i)));
                changed << a.at(i).section(',', 0, 0);
            }
        QCOMPARE(changed,
                 (QStringList{"デパケンＲ錠２００ｍｇ", "ナゾネックス点鼻液５０μｇ５６噴霧用",
                              "ナゾネックス点鼻液５０μｇ１１２噴霧用",
                              "アラミスト点鼻液２７．５μｇ５６噴霧用",
                              "アラミスト点鼻液２７．５μｇ１２０噴霧用", "モーラステープ２０ｍｇ",
                              "モーラステープＬ４０ｍｇ", "ヒルドイドローション０．３％"}));
        // After two runs the folder holds the three source lists, the display list and its record
        // and nothing else; reigai.csv went with the remove above.
        QCOMPARE(folder.files(),
                 (QStringList{"iporg.csv", "ippan-record.txt", "ippan.csv", "senkou.csv"}));
    }

    // The whole lists of 2025-08-14 as a spreadsheet saves them: the price
    // list's three sheets joined under the first one's header, the master's
    // two sheets.
    void publishedListsGiveTheExpectedDisplayList()
    {
        TestDataFolder folder;
        // The price list comes as one CSV joined by joinedPublishedPriceList, and the master's two
        // sheets as separate CSV files.
        folder.write(DataFiles::productList, joinedPublishedPriceList());
        folder.write(DataFiles::genericNameList,
                     fixtureFile("published-csv/ippanmeishohoumaster_250814-main.csv"));
        folder.write(DataFiles::exceptionList,
                     fixtureFile("published-csv/ippanmeishohoumaster_250814-exceptions.csv"));
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        // 80 codes come from the published exception sheet.
        QCOMPARE(run.outcome.exceptionCodes, std::optional<int>(80));
        const QByteArray list = folder.read(DataFiles::displayList);
        QCOMPARE(list, fixtureFile("ippan-20250814.csv"));
    }

    // The four workbooks as they are published, alone in the folder, give
    // byte for byte what their sheets saved as CSV give.
    void publishedWorkbooksGiveTheSameListAsTheirCsvExports()
    {
        TestDataFolder folder;
        // With no CSV in the folder the workbooks are the only source.
        folder.writePublishedWorkbooks();
        folder.write(DataFiles::displayList, oldList);
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        // No comma-check message comes from the workbook rows.
        QCOMPARE(run.messages, QStringList());
        const QByteArray list = folder.read(DataFiles::displayList);
        QCOMPARE(list, fixtureFile("ippan-20250814.csv"));
        QCOMPARE(run.outcome.exceptionCodes, std::optional<int>(80));
        QCOMPARE(run.read.productLines->size(), 12418); // the header and 12417 products
        const ConversionSources &sources = run.outcome.sources;
        QCOMPARE(sources.priceListWorkbooks,
                 (QStringList{"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx",
                              "tp20250814-01_03.xlsx"}));
        // The kinds of the three price-list workbooks, in the order of their files.
        QCOMPARE(sources.productKinds, (QStringList{"内用薬", "注射薬", "外用薬"}));
        QCOMPARE(sources.master.files, QStringList{"ippanmeishohoumaster_250814.xlsx"});
        QCOMPARE(sources.master.date, QString("令和7年8月14日適用"));
        // Neither the biosimilar master nor the deletion list is among these workbooks.
        QVERIFY(!sources.biosimilar.tookPart());
        QVERIFY(!sources.deletion.tookPart());
        QCOMPARE(sources.passedOver, QStringList());
        // These brands are on the exception sheet, so their 【般】 names show the workbook's
        // exception sheet was read.
        for (const char *brand : {"デパケンＲ錠２００ｍｇ", "ナゾネックス点鼻液５０μｇ５６噴霧用",
                                  "モーラステープ２０ｍｇ", "ヒルドイドローション０．３％"})
            QVERIFY(displayLineFor(list, QString::fromUtf8(brand)).startsWith("【般】"));
        // No ".ippan.csv" temporary file is left.
        QCOMPARE(folder.files().filter(".ippan.csv"), QStringList());
    }

    // The record of the run, beside the list: when it ran, its sources, the
    // master's date and the 経過措置 of the 75 brands whose listing ends on
    // 2026-03-31. A run that keeps the old list keeps the old record.
    void recordOfTheRun()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks();
        // A fixed time with a +9 hour offset, passed to runConversion as the run's time so the
        // record can be compared exactly.
        const QDateTime now(QDate(2026, 12, 11), QTime(9, 30), Qt::OffsetFromUTC, 9 * 3600);
        ReadLines read;
        // The callback ignores messages; read receives the lines.
        QVERIFY(runConversion(
                    folder.dataFolder(), [](int, int) {}, &read, now)
                    .completed());
        const QByteArray list = folder.read(DataFiles::displayList);
        QCOMPARE(list, fixtureFile("ippan-20250814.csv"));
        const QByteArray recordText = folder.read(DataFiles::listRecord);
        // parseListRecord takes the written list as well as the record text.
        const std::optional<ListRecord> record = parseListRecord(recordText, list);
        QVERIFY(record);
        QCOMPARE(record->converted, now);
        // The record counts 4243 lines for this list.
        QCOMPARE(record->lines, 4243);
        QCOMPARE(record->priceListSources,
                 (QStringList{"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx",
                              "tp20250814-01_03.xlsx"}));
        QCOMPARE(record->masterSources, QStringList{"ippanmeishohoumaster_250814.xlsx"});
        QCOMPARE(record->masterDate, QString("令和7年8月14日適用"));
        // Keyed by display-list line; every entry carries the same end date.
        QCOMPARE(record->transitionalUntil.size(), 75);
        for (const QDate &until : record->transitionalUntil)
            QCOMPARE(until, QDate(2026, 3, 31));
        const QStringList lines = linesOf(list);
        // Record keys are line numbers from 1, hence + 1; a brand not found gives 0, which is no
        // line.
        const int nerubon = int(lines.indexOf(QRegularExpression("^ネルボン錠５ｍｇ,.*"))) + 1;
        QCOMPARE(record->transitionalUntil.value(nerubon), QDate(2026, 3, 31));

        // Without the master workbook the run fails and leaves both the record and the list as
        // they were.
        folder.remove("ippanmeishohoumaster_250814.xlsx");
        QVERIFY(!Run(folder).outcome.completed());
        QCOMPARE(folder.read(DataFiles::listRecord), recordText);
        QCOMPARE(folder.read(DataFiles::displayList), list);

        // CSV files for every list are added; each list then comes from its CSV, and the record
        // names them.
        folder.writeRealLists();
        QVERIFY(Run(folder).outcome.completed());
        const std::optional<ListRecord> fromCsv = parseListRecord(
            folder.read(DataFiles::listRecord), folder.read(DataFiles::displayList));
        QVERIFY(fromCsv);
        QCOMPARE(fromCsv->priceListSources, QStringList{"senkou.csv"});
        // The master's sources are its two CSV files, main and exception, and its date is still
        // found.
        QCOMPARE(fromCsv->masterSources, (QStringList{"iporg.csv", "reigai.csv"}));
        QCOMPARE(fromCsv->masterDate, QString("令和7年8月14日適用"));
    }

    // Each list comes from one source: its CSV file where there is one, else
    // the workbooks. Where the price list and the master come from CSV
    // files, a workbook that cannot be read is passed over with its reason;
    // with a CSV file for every list no workbook is opened.
    void eachListFromOneSource()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks();
        // A price-list CSV beside the workbooks: the price list comes from it alone and its three
        // workbooks are passed over, while the master still comes from its workbook.
        folder.write(DataFiles::productList, joinedPublishedPriceList());
        Run csvProducts(folder);
        QVERIFY(csvProducts.outcome.completed());
        QCOMPARE(folder.read(DataFiles::displayList), fixtureFile("ippan-20250814.csv"));
        QCOMPARE(csvProducts.outcome.sources.priceListWorkbooks, QStringList());
        QCOMPARE(csvProducts.outcome.sources.master.files,
                 QStringList{"ippanmeishohoumaster_250814.xlsx"});
        QCOMPARE(csvProducts.outcome.sources.passedOver,
                 (QStringList{"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx",
                              "tp20250814-01_03.xlsx"}));

        folder.writeRealLists();
        // A file with an .xlsx name that is no zip.
        folder.write("broken.xlsx", "not a workbook");
        Run requiredCsv(folder);
        QVERIFY(requiredCsv.outcome.completed());
        QCOMPARE(folder.read(DataFiles::displayList), sampleFile(DataFiles::displayList));
        // Four workbooks passed over: the three price lists and the master.
        QCOMPARE(requiredCsv.outcome.sources.passedOver.size(), 4);
        // broken.xlsx is opened and reported as unreadable, yet the run completes.
        QCOMPARE(requiredCsv.outcome.sources.unreadable.size(), 1);
        QCOMPARE(requiredCsv.outcome.sources.unreadable.first().file, folder.path("broken.xlsx"));

        // CSV files for the remaining side lists as well.
        folder.write(DataFiles::biosimilarNameList, fixtureFile("2026/bs-main.csv"));
        folder.write(DataFiles::biosimilarExceptionList, fixtureFile("2026/bs-exceptions.csv"));
        folder.write(DataFiles::deletionList, fixtureFile("2026/sakujo.csv"));
        folder.write(DataFiles::selectionList, fixtureFile("2026/sentei.csv"));
        Run allCsv(folder);
        QVERIFY(allCsv.outcome.completed());
        QCOMPARE(allCsv.outcome.sources.passedOver.size(), 5); // broken.xlsx is never opened
        QCOMPARE(allCsv.outcome.sources.unreadable.size(), 0);
        // The biosimilar master's two CSV files, main then exception, in that order.
        QCOMPARE(allCsv.outcome.sources.biosimilar.files,
                 (QStringList{DataFiles::biosimilarNameList, DataFiles::biosimilarExceptionList}));
        QCOMPARE(allCsv.outcome.sources.deletion.files, QStringList{DataFiles::deletionList});
        QCOMPARE(allCsv.outcome.sources.deletion.date, QString("令和8年3月26日"));
        // 68 codes from the biosimilar exception CSV.
        QCOMPARE(allCsv.outcome.biosimilarExceptionCodes, std::optional<int>(68));
    }

    // The lists of 2026 as published, every workbook in the folder: every
    // brand carries its official name (the biologics named by the
    // biosimilar master included), a brand whose name only the deletion
    // list gives carries that name, marked in the record, and no brand
    // whose group has a generic on the price list reads 後発なし.
    void lists2026GiveEveryOfficialName()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks2026();
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        // 4224 lines are written.
        QCOMPARE(run.outcome.linesWritten, 4224);
        const QByteArray list = folder.read(DataFiles::displayList);
        const QStringList lines = linesOf(list);
        const std::optional<ListRecord> record =
            parseListRecord(folder.read(DataFiles::listRecord), list);
        QVERIFY(record);

        const QMap<QString, QString> truth = truthOf("2026/truth.tsv");
        const QMap<QString, QString> deleted = truthOf("2026/truth-deleted.tsv");
        QSet<QString> groupsWithGenerics;
        QMultiMap<QString, QString> groupsOfBrand;
        int named = 0, namedByDeletion = 0;
        // Product lines after the header, split on every comma; fields 1, 7, 9, 10 and 11 hold the
        // code, the brand, the generic mark and the two originator marks, as this loop reads them.
        for (const QString &product : run.read.productLines->mid(1)) {
            const QStringList fields = product.split(',');
            const QString code = fields.value(1), brand = fields.value(7);
            if (fields.value(9) == "後発品" || fields.value(9) == "★")
                groupsWithGenerics.insert(code.left(9));
            // Only brands marked 先発品 in field 10 or ○ in field 11 go on.
            if (fields.value(10) != "先発品" && fields.value(11) != "○")
                continue;
            groupsOfBrand.insert(brand, code.left(9));
            if (truth.contains(code)) {
                ++named;
                // Each brand with a code in the truth file must have a line giving exactly that
                // name.
                QVERIFY2(lines.contains(brand + "," + truth.value(code)), qPrintable(code));
            }
            if (deleted.contains(code)) {
                ++namedByDeletion;
                // The line number from 1 of the brand's deletion-list name; the record must mark
                // that line's name as coming from the deletion list.
                const int line = int(lines.indexOf(brand + "," + deleted.value(code))) + 1;
                QVERIFY2(line > 0, qPrintable(code));
                QCOMPARE(record->names.value(line).source, NameSource::Deletion);
            }
        }
        QCOMPARE(named, 871);
        QCOMPARE(namedByDeletion, 372);
        // The run's own count of deletion-list names matches the 372 found here.
        QCOMPARE(run.outcome.deletionListNames, 372);
        // Each 後発なし line's brand needs at least one group with no generic on the price list; a
        // brand in several groups passes if any one of them qualifies.
        for (const QString &line : lines.filter(QRegularExpression(",後発なし$"))) {
            const QString brand = line.section(',', 0, 0);
            bool oneWithoutGenerics = false;
            for (const QString &group : groupsOfBrand.values(brand))
                oneWithoutGenerics = oneWithoutGenerics || !groupsWithGenerics.contains(group);
            QVERIFY2(oneWithoutGenerics, qPrintable(line));
        }
        // No line starting ゾレア皮下注 reads 一般名なし.
        QCOMPARE(lines.filter(QRegularExpression("^ゾレア皮下注")).filter("一般名なし").size(), 0);

        QCOMPARE(record->masterDate, QString("令和8年6月12日適用"));
        QCOMPARE(record->biosimilarSources, QStringList{biosimilarWorkbook2026});
        QCOMPARE(record->biosimilarDate, QString("令和8年6月1日適用"));
        QCOMPARE(record->deletionSources, QStringList{deletionWorkbook2026});
        QCOMPARE(record->deletionDate, QString("令和8年3月26日"));
    }

    // The three kinds of master told apart by their title rows, or failing
    // them by their file names; one of a kind missing; two dates of one
    // kind.
    void masterKindsToldApart_data()
    {
        // shape names the change made to the published workbooks; the other columns are the files
        // the run reports for each kind.
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("biosimilar"); // its files, as the run names them
        QTest::addColumn<QStringList>("deletion");
        QTest::addColumn<QStringList>("older");
        const QStringList bs{biosimilarWorkbook2026};
        const QStringList del{deletionWorkbook2026};
        // Untouched, each kind is found under its published file.
        QTest::newRow("as published") << "" << bs << del << QStringList();
        QTest::newRow("the biosimilar master without バイオ in its title: by its file name")
            << "plain biosimilar title" << bs << del << QStringList();
        QTest::newRow("the deletion list without 削除 in its title: by its file name")
            << "plain deletion title" << bs << del << QStringList();
        QTest::newRow("renamed, told by their titles")
            << "renamed" << QStringList{"b.xlsx"} << QStringList{"d.xlsx"} << QStringList();
        QTest::newRow("no biosimilar master")
            << "no biosimilar" << QStringList() << del << QStringList();
        QTest::newRow("no deletion list") << "no deletion" << bs << QStringList() << QStringList();
        QTest::newRow("the master of 2025-08-14 beside that of 2026-06-12: the newest")
            << "two dates" << bs << del << QStringList{"ippanmeishohoumaster_250814.xlsx"};
    }

    void masterKindsToldApart()
    {
        QFETCH(QString, shape);
        QFETCH(QStringList, biosimilar);
        QFETCH(QStringList, deletion);
        QFETCH(QStringList, older);
        TestDataFolder folder;
        folder.writePublishedWorkbooks2026();
        // The two "plain" shapes rebuild a workbook from its CSV with a title row lacking the
        // telling word, so only its file name can tell its kind.
        if (shape == "plain biosimilar title")
            folder.write(biosimilarWorkbook2026, workbookOf(fixtureFile("2026/bs-main.csv"),
                                                            "一般名処方マスタ（R8.6.1版）"));
        else if (shape == "plain deletion title")
            folder.write(deletionWorkbook2026,
                         workbookOf(fixtureFile("2026/sakujo.csv"), "一般名処方マスタ（R8.3.26）"));
        // "renamed" and the "no" shapes remove the published side workbook; "renamed" then
        // rewrites both under b.xlsx and d.xlsx, so only their title rows tell them apart.
        if (shape == "renamed" || shape == "no biosimilar")
            folder.remove(biosimilarWorkbook2026);
        if (shape == "renamed" || shape == "no deletion")
            folder.remove(deletionWorkbook2026);
        // "two dates" adds the older master, which the run lists among olderMasters.
        if (shape == "renamed") {
            folder.write("b.xlsx", sampleFile("published-2026/" + biosimilarWorkbook2026));
            folder.write("d.xlsx", sampleFile("published-2026/" + deletionWorkbook2026));
        } else if (shape == "two dates") {
            folder.write("ippanmeishohoumaster_250814.xlsx",
                         sampleFile("published/ippanmeishohoumaster_250814.xlsx"));
        }
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        const ConversionSources &sources = run.outcome.sources;
        // The main master is the same workbook in every row.
        QCOMPARE(sources.master.files, QStringList{masterWorkbook2026});
        QCOMPARE(sources.master.date, QString("令和8年6月12日適用"));
        QCOMPARE(sources.biosimilar.files, biosimilar);
        QCOMPARE(sources.deletion.files, deletion);
        QCOMPARE(sources.olderMasters, older);
        // 372 deletion-list names whenever the deletion list takes part, none otherwise.
        QCOMPARE(run.outcome.deletionListNames, deletion.isEmpty() ? 0 : 372);
    }

    // The 選定療養 list, as published or saved as CSV: the lines of the brands
    // on it carry its charge in the record; without it, or with one that
    // cannot be used, the display list is the same and the run says why.
    void selectionList_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("lines");             // the lines whose brand is on it
        QTest::addColumn<QString>("file");          // the list that took part
        QTest::addColumn<Problem::Kind>("problem"); // Missing: none
        // 762 lines carry a charge whether the list comes as the workbook or as its CSV.
        QTest::newRow("the workbook as published")
            << "workbook" << 762 << selectionWorkbook2026 << Problem::Missing;
        QTest::newRow("saved as CSV")
            << "csv" << 762 << DataFiles::selectionList << Problem::Missing;
        QTest::newRow("none in the folder") << "none" << 0 << "" << Problem::Missing;
        // A header alone and another encoding both leave 0 lines and report a problem, yet the run
        // completes.
        QTest::newRow("a CSV file of its header alone")
            << "header only" << 0 << "" << Problem::NoSelectionProducts;
        QTest::newRow("a CSV file in another encoding")
            << "shift-jis" << 0 << "" << Problem::WrongEncoding;
        QTest::newRow("the list of 2026-06-01 beside an older one: the newest")
            << "two dates" << 762 << selectionWorkbook2026 << Problem::Missing;
    }

    void selectionList()
    {
        QFETCH(QString, shape);
        QFETCH(int, lines);
        QFETCH(QString, file);
        QFETCH(Problem::Kind, problem);
        TestDataFolder folder;
        // The argument is true for the shapes that expect selectionWorkbook2026 to take part.
        folder.writePublishedWorkbooks2026(shape == "workbook" || shape == "two dates");
        const QByteArray csv = fixtureFile("2026/sentei.csv");
        // "header only" cuts the CSV before "1119702G1062", leaving its header; "two dates" adds a
        // workbook made from the same CSV with an earlier in-force wording and the list's title.
        if (shape == "csv")
            folder.write(DataFiles::selectionList, csv);
        else if (shape == "header only")
            folder.write(DataFiles::selectionList, csv.left(csv.indexOf("1119702G1062")));
        else if (shape == "shift-jis")
            folder.write(DataFiles::selectionList, shiftJis()->fromUnicode(QString::fromUtf8(csv)));
        else if (shape == "two dates") // the same list, said to be in force from 2024-10-01
            folder.write("001234567.xlsx",
                         workbookOf(QByteArray(csv).replace("※令和８年６月１日から",
                                                            "※令和６年１０月１日から"),
                                    "長期収載品の選定療養の対象医薬品リスト"));
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        const SelectionSource &selection = run.outcome.sources.selection;
        QCOMPARE(selection.file, file);
        QCOMPARE(selection.lines, lines);
        // A row with no problem compares as Problem::Missing.
        QCOMPARE(selection.problem ? selection.problem->kind : Problem::Missing, problem);
        const QByteArray list = folder.read(DataFiles::displayList);
        const std::optional<ListRecord> record =
            parseListRecord(folder.read(DataFiles::listRecord), list);
        QVERIFY(record);
        QCOMPARE(record->selections.size(), lines);
        // With no lines there is no start date: a null QDate.
        QCOMPARE(record->selectionFrom, lines ? QDate(2026, 6, 1) : QDate());
        if (lines) {
            // Line numbers count from 1; the expected details are the three strings
            // SelectionDetails holds for that brand.
            const int lunesta =
                int(linesOf(list).indexOf(QRegularExpression("^ルネスタ錠１ｍｇ,.*"))) + 1;
            QCOMPARE(record->selections.value(lunesta),
                     (SelectionDetails{"7.55", "9.1", "１ｍｇ１錠"}));
        }
        // The list itself is as without the 選定療養 list.
        TestDataFolder without;
        // A second folder, built from the same workbooks with no selection list, must give a
        // byte-identical display list.
        without.writePublishedWorkbooks2026();
        QVERIFY(Run(without).outcome.completed());
        QCOMPARE(list, without.read(DataFiles::displayList));
    }

    // A folder whose workbooks cannot give a right list ends the run with the
    // workbook named, and keeps the old list byte for byte.
    void badOrAmbiguousWorkbooksKeepTheOldList_data()
    {
        // cell is the cell a too-large sheet names; files is empty except for ambiguities.
        QTest::addColumn<QString>("shape");
        QTest::addColumn<Problem::Kind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("files"); // the workbooks an ambiguity names
        QTest::addColumn<QString>("cell");
        // zz.xlsx holds a CSV line, so it is no zip; the truncated workbook keeps its first 100000
        // bytes.
        QTest::newRow("not a workbook")
            << "not a zip" << Problem::NotZip << "zz.xlsx" << QStringList() << "";
        QTest::newRow("truncated")
            << "truncated" << Problem::NotZip << "tp20250814-01_02.xlsx" << QStringList() << "";
        // The extra master or price list is a copy under a new name, and the problem lists both
        // files of the kind.
        QTest::newRow("two masters")
            << "two masters" << Problem::AmbiguousWorkbooks << "zz-master.xlsx"
            << QStringList{"ippanmeishohoumaster_250814.xlsx", "zz-master.xlsx"} << "";
        QTest::newRow("two price lists of one kind")
            << "two 内用薬" << Problem::AmbiguousWorkbooks << "tp20250814-01_01b.xlsx"
            << QStringList{"tp20250814-01_01.xlsx", "tp20250814-01_01b.xlsx"} << "";
        // With a kind's workbooks gone, the problem names the CSV file the run looks for instead.
        QTest::newRow("no price list")
            << "no price list" << Problem::ListMissing << "senkou.csv" << QStringList() << "";
        QTest::newRow("no master")
            << "no master" << Problem::ListMissing << "iporg.csv" << QStringList() << "";
        // A fourth price-list workbook of the header row and one cell at XFD1048576.
        QTest::newRow("a price list reaching the far corner")
            << "far corner" << Problem::SheetTooLarge << "tp20250814-01_04.xlsx" << QStringList()
            << "XFD1048576";
    }

    void badOrAmbiguousWorkbooksKeepTheOldList()
    {
        QFETCH(QString, shape);
        QFETCH(Problem::Kind, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, files);
        QFETCH(QString, cell);
        TestDataFolder folder;
        folder.writePublishedWorkbooks();
        folder.write(DataFiles::displayList, oldList);
        // The master workbook's bytes, copied for "two masters".
        const QByteArray master = sampleFile("published/ippanmeishohoumaster_250814.xlsx");
        if (shape == "not a zip")
            folder.write(file, "区分,薬価基準収載医薬品コード\n");
        else if (shape == "truncated")
            folder.write(file, sampleFile("published/" + file).left(100000));
        else if (shape == "two masters")
            folder.write(file, master);
        else if (shape == "two 内用薬")
            folder.write(file, sampleFile("published/tp20250814-01_01.xlsx"));
        else if (shape == "no price list")
            for (const char *part : {"01", "02", "03"})
                folder.remove(QString("tp20250814-01_%1.xlsx").arg(part));
        else if (shape == "no master")
            folder.remove("ippanmeishohoumaster_250814.xlsx");
        else if (shape == "far corner")
            folder.write(file, zipPackage(workbookParts(
                                   priceListHeaderRow() +
                                   "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")));

        const Run run(folder);
        QVERIFY(run.outcome.problem);
        const Problem &problem = *run.outcome.problem;
        QCOMPARE(problem.kind, kind);
        // The problem names the file's full path in the folder.
        QCOMPARE(problem.file, folder.path(file));
        QCOMPARE(problem.files, files);
        QCOMPARE(problem.cell, cell);
        // A file that is no zip carries the system's reason.
        if (kind == Problem::NotZip)
            QVERIFY(!problem.systemReason.isEmpty());
        QCOMPARE(folder.read(DataFiles::displayList), oldList);
        // No temporary file is left either.
        QCOMPARE(folder.files().filter(".ippan.csv"), QStringList());
    }

    // What is no workbook of the lists is passed over: the owner file Excel
    // keeps beside a workbook it has open (hidden on Windows, a few hundred
    // bytes, not a zip), and hidden files.
    void ownerAndHiddenFilesArePassedOver()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks();
        // A 165-byte file of spaces whose first 12 bytes are a control byte and a word; it is not
        // a zip.
        QByteArray owner(165, ' ');
        owner.replace(0, 12, "\x0bpharmacist ");
        // "~$" before a workbook's name, as the owner file is named.
        folder.write("~$tp20250814-01_01.xlsx", owner);
        folder.write("~$ippanmeishohoumaster_250814.xlsx", owner);
        if (!onWindows()) // a leading dot hides a file on Unix only
            folder.write(".tp20250814-01_02.xlsx", owner);
        const Run run(folder);
        QVERIFY(run.outcome.completed());
        QCOMPARE(folder.read(DataFiles::displayList), fixtureFile("ippan-20250814.csv"));
        // These files are not even listed as passed over.
        QCOMPARE(run.outcome.sources.passedOver, QStringList());
    }

    // Every file shape in the data folder that cannot give a right list
    // ends the run, names the file and why, and keeps the old list byte for
    // byte, with no temporary file left.
    void hostileFileKeepsTheOldList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<Problem::Kind>("kind");
        // limit is maxCellChars for content refused as overlong and 0 otherwise; encoding is what
        // a WrongEncoding problem names.
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("encoding");

        const QString products = DataFiles::productList, master = DataFiles::genericNameList,
                      exceptions = DataFiles::exceptionList, display = DataFiles::displayList;
        const qint64 cell = DataFiles::maxCellChars;
        QTest::newRow("product list missing, no workbook")
            << products << Shape::Missing << Problem::ListMissing << 0LL << "";
        QTest::newRow("master missing, no workbook")
            << master << Shape::Missing << Problem::ListMissing << 0LL << "";
        // Each source list gets the same six shapes; only the kind for overlong content differs,
        // LineTooLong for the product list and CellTooLong for the master and the exception sheet.
        for (const QString &name : {products, master, exceptions}) {
            const Problem::Kind overlong =
                name == products ? Problem::LineTooLong : Problem::CellTooLong;
            QTest::addRow("%s: named pipe", qPrintable(name))
                << name << Shape::NamedPipe << Problem::NotRegular << 0LL << "";
            QTest::addRow("%s: folder", qPrintable(name))
                << name << Shape::Directory << Problem::NotRegular << 0LL << "";
            QTest::addRow("%s: link loop", qPrintable(name))
                << name << Shape::LinkLoop << Problem::NotRegular << 0LL << "";
            QTest::addRow("%s: read error", qPrintable(name))
                << name << Shape::ReadError << Problem::ReadFailed << 0LL << "";
            // The sparse file is refused as overlong content with maxCellChars as the limit.
            QTest::addRow("%s: 2.5 GB sparse", qPrintable(name))
                << name << Shape::Sparse << overlong << cell << "";
            QTest::addRow("%s: Shift_JIS read as UTF-8", qPrintable(name))
                << name << Shape::ShiftJis << Problem::WrongEncoding << 0LL << "UTF-8";
        }
        // The display list may not be a pipe, a folder or a dangling link either, and the run
        // refuses to write in its place.
        QTest::newRow("display list: named pipe")
            << display << Shape::NamedPipe << Problem::NotRegular << 0LL << "";
        QTest::newRow("display list: folder")
            << display << Shape::Directory << Problem::NotRegular << 0LL << "";
        QTest::newRow("display list: dangling link")
            << display << Shape::DanglingLink << Problem::NotRegular << 0LL << "";

        QTest::newRow("product list: overlong brand name")
            << products << Shape::OverlongName << Problem::LineTooLong << cell << "";
        // Empty, header-only and short-record product lists give no line, which the run reports as
        // NothingProduced.
        QTest::newRow("product list: empty")
            << products << Shape::Empty << Problem::NothingProduced << 0LL << "";
        QTest::newRow("product list: header only")
            << products << Shape::HeaderOnly << Problem::NothingProduced << 0LL << "";
        QTest::newRow("product list: records all shorter than 13 fields")
            << products << Shape::ShortRecords << Problem::NothingProduced << 0LL << "";
        QTest::newRow("product list: CR-only line ends, one long line")
            << products << Shape::CrOnlyLineEnds << Problem::LineTooLong << cell << "";
        QTest::newRow("product list: binary garbage")
            << products << Shape::Garbage << Problem::WrongEncoding << 0LL << "UTF-8";

        QTest::newRow("master: overlong generic name")
            << master << Shape::OverlongName << Problem::CellTooLong << cell << "";
        // Each master case ends in NoGenericNames: no record gives a usable name.
        QTest::newRow("master: empty")
            << master << Shape::Empty << Problem::NoGenericNames << 0LL << "";
        QTest::newRow("master: the exception sheet in its place")
            << master << Shape::ExceptionSheet << Problem::NoGenericNames << 0LL << "";
        QTest::newRow("master: an unclosed quote leaves no record")
            << master << Shape::UnclosedQuote << Problem::NoGenericNames << 0LL << "";
        QTest::newRow("master: 30000 short lines before the records")
            << master << Shape::ShortLinesFirst << Problem::NoGenericNames << 0LL << "";
        // Swapped sits on the exception list's row, though putShape rewrites both files.
        QTest::newRow("master and exception sheet swapped")
            << exceptions << Shape::Swapped << Problem::NoExceptionCodes << 0LL << "";
        QTest::newRow("exception sheet: empty")
            << exceptions << Shape::Empty << Problem::NoExceptionCodes << 0LL << "";
        QTest::newRow("exception sheet: a byte-order mark alone")
            << exceptions << Shape::ByteOrderMarkOnly << Problem::NoExceptionCodes << 0LL << "";
    }

    void hostileFileKeepsTheOldList()
    {
        QFETCH(QString, file);
        QFETCH(Shape, shape);
        QFETCH(Problem::Kind, kind);
        QFETCH(qint64, limit);
        QFETCH(QString, encoding);

        TestDataFolder folder;
        folder.writeRealLists();
        folder.write(DataFiles::displayList, oldList);
        // putShape returns a reason when the platform cannot make the shape, and the row is
        // skipped.
        if (const std::optional<QString> unsupported = putShape(folder, file, shape))
            QSKIP(qPrintable(*unsupported));

        // A named pipe that blocked the run would hold it here until the
        // test's time-out.
        const Run run(folder);
        QVERIFY(run.outcome.problem);
        const Problem &problem = *run.outcome.problem;
        QCOMPARE(problem.kind, kind);
        QCOMPARE(problem.file,
                 folder.path(shape == Shape::Swapped ? DataFiles::exceptionList : file));
        QCOMPARE(problem.limit, limit);
        QCOMPARE(problem.encoding, encoding);
        // The system's words, in whatever language it speaks, where it gave any.
        if (kind == Problem::ReadFailed)
            QVERIFY(!problem.systemReason.isEmpty());
        // A failed run counts no lines written.
        QCOMPARE(run.outcome.linesWritten, 0);
        // Where the display list itself is the hostile shape there is no old list to compare.
        if (file != DataFiles::displayList)
            QCOMPARE(folder.read(DataFiles::displayList), oldList);
        QVERIFY(!folder.files().join(' ').contains(".ippan.csv")); // no temporary left
    }

    // A list in one encoding read as another is refused, however the codec
    // treats what it cannot map: encoded again, the text does not give the
    // bytes back.
    void textInAnotherEncodingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("codec");   // the folder's encoding
        QTest::addColumn<QByteArray>("written"); // the lists' encoding
        QTest::addColumn<QString>("encoding");   // as the problem names it
        QTest::newRow("UTF-8 read as Shift_JIS")
            << QByteArray("Shift_JIS") << QByteArray("UTF-8") << "Shift_JIS (CP932)";
        QTest::newRow("Shift_JIS read as UTF-8")
            << QByteArray("UTF-8") << QByteArray("Shift_JIS") << "UTF-8";
    }

    void textInAnotherEncodingIsRefused()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, written);
        QFETCH(QString, encoding);
        // Shift_JIS goes through shiftJis(), every other name through codecForName.
        const auto named = [](const QByteArray &name) {
            return name == "Shift_JIS" ? shiftJis() : QTextCodec::codecForName(name);
        };
        QTextCodec *folderCodec = named(codec);
        QTextCodec *writtenCodec = named(written);
        QVERIFY(folderCodec && writtenCodec);
        // Each list in turn is written in the other encoding and the other two in the folder's, so
        // the problem must name exactly that one list.
        for (const QString &name :
             {DataFiles::productList, DataFiles::genericNameList, DataFiles::exceptionList}) {
            TestDataFolder folder;
            for (const QString &list :
                 {DataFiles::productList, DataFiles::genericNameList, DataFiles::exceptionList})
                folder.write(list, (list == name ? writtenCodec : folderCodec)
                                       ->fromUnicode(QString::fromUtf8(sampleFile(list))));
            // The folder's encoding is given to the DataFolder the run reads.
            const Run run(folder.dataFolder(folderCodec));
            QVERIFY2(run.outcome.problem, qPrintable(name));
            QCOMPARE(run.outcome.problem->kind, Problem::WrongEncoding);
            QCOMPARE(run.outcome.problem->file, folder.path(name));
            QCOMPARE(run.outcome.problem->encoding, encoding);
        }
    }

    // Japanese Windows: the lists as Excel saves "CSV (コンマ区切り)", in the
    // system's code page, give the display list in it; a list saved as
    // UTF-8 without a byte-order mark is refused and the list kept.
    void systemCodePageLists()
    {
        QTextCodec *system = QTextCodec::codecForLocale();
        // Skips unless the locale's codec is the one this test is about.
        if (encodingName(system) != "Shift_JIS (CP932)")
            QSKIP("the system's code page is not CP932, as on Japanese Windows");
        TestDataFolder folder;
        for (const QString &name :
             {DataFiles::productList, DataFiles::genericNameList, DataFiles::exceptionList})
            folder.write(name, system->fromUnicode(QString::fromUtf8(sampleFile(name))));
        const DataFolder systemFolder = folder.dataFolder(system);
        QVERIFY(Run(systemFolder).outcome.completed());
        const QByteArray written = folder.read(DataFiles::displayList);
        // The display list comes out in the system's code page, equal to the sample re-encoded.
        QCOMPARE(written,
                 system->fromUnicode(QString::fromUtf8(sampleFile(DataFiles::displayList))));

        // The master goes back to the sample's UTF-8 bytes, with no byte-order mark added.
        folder.write(DataFiles::genericNameList, sampleFile(DataFiles::genericNameList));
        const Run utf8(systemFolder);
        QVERIFY(utf8.outcome.problem);
        QCOMPARE(utf8.outcome.problem->kind, Problem::WrongEncoding);
        QCOMPARE(utf8.outcome.problem->encoding, QString("Shift_JIS (CP932)"));
        // The failed run leaves the first run's list byte for byte.
        QCOMPARE(folder.read(DataFiles::displayList), written);
    }

    // Windows: a list, a workbook or the display list that another program
    // holds open without sharing it, as Excel does, ends the run naming it,
    // and the list is kept.
    void fileHeldOpenKeepsTheList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("product list") << DataFiles::productList;
        QTest::newRow("master") << DataFiles::genericNameList;
        QTest::newRow("a workbook") << "tp20250814-01_02.xlsx";
        QTest::newRow("display list") << DataFiles::displayList;
    }

    void fileHeldOpenKeepsTheList()
    {
        if (!onWindows())
            QSKIP("only Windows lets a program hold a file open without sharing it");
        QFETCH(QString, file);
        TestDataFolder folder;
        // Workbooks for the workbook row, CSV lists for the others.
        if (file.endsWith(".xlsx"))
            folder.writePublishedWorkbooks();
        else
            folder.writeRealLists();
        folder.write(DataFiles::displayList, oldList);
        // The Run sits in an optional so it can be built inside the block while the file is held
        // and checked after the holder is gone.
        std::optional<Run> run;
        {
            const FileHolder holder(folder.path(file));
            // failure() says why the file could not be held.
            QVERIFY2(holder.failure().isEmpty(), qPrintable(holder.failure()));
            run.emplace(folder);
        }
        QVERIFY(run->outcome.problem);
        // InUse, naming the held file.
        QCOMPARE(run->outcome.problem->kind, Problem::InUse);
        QCOMPARE(run->outcome.problem->file, folder.path(file));
        QCOMPARE(folder.read(DataFiles::displayList), oldList);
        QVERIFY(!folder.files().join(' ').contains(".ippan.csv"));
    }

    // A name the folder's encoding cannot hold is never written as "?": the
    // whole display list goes in UTF-8 with a byte-order mark, which the
    // start-up load reads back as it was.
    void unencodableNameWritesUtf8()
    {
        TestDataFolder folder;
        const QByteArray brand = "Brand\xF0\xA0\xAE\xB7"; // U+20BB7, which CP932 lacks
        // The product list carries a UTF-8 byte-order mark, so it is read as UTF-8 though the
        // folder's encoding is Shift_JIS.
        folder.write(DataFiles::productList,
                     "\xEF\xBB\xBF" + productHeaderLine + flaggedRecord(brand, "G1000"));
        folder.write(DataFiles::genericNameList, "a,G1ZZZ,Generic,,,,\n");
        QTextCodec *sjis = shiftJis();
        const Run run(folder.dataFolder(sjis));
        QVERIFY(run.outcome.completed());
        // writtenInUtf8Instead names the folder encoding that could not hold the name.
        QCOMPARE(run.outcome.writtenInUtf8Instead, QString("Shift_JIS (CP932)"));
        // The whole list, byte-order mark first, in UTF-8.
        QCOMPARE(folder.read(DataFiles::displayList), "\xEF\xBB\xBF" + brand + ",Generic\n");
        // Read back through the same Shift_JIS folder, the mark makes the start-up reader take
        // UTF-8.
        const DisplayList shown = readDisplayList(folder.dataFolder(sjis));
        QCOMPARE(shown.rows.size(), 1);
        QCOMPARE(shown.rows.first().brand, QString::fromUtf8(brand));

        // An ASCII brand fits Shift_JIS, so the list goes out in it with no mark and
        // writtenInUtf8Instead stays empty.
        folder.write(DataFiles::productList,
                     "\xEF\xBB\xBF" + productHeaderLine + flaggedRecord("Brand", "G1000"));
        QCOMPARE(Run(folder.dataFolder(sjis)).outcome.writtenInUtf8Instead, QString());
        QCOMPARE(folder.read(DataFiles::displayList), QByteArray("Brand,Generic\n"));
    }

    // More bytes than any real list before the record limit: the lists are
    // made as they are read, so the test costs no disk and little time.
    void tooManyBytesBeforeTheRecordLimit()
    {
        // A thirteen-field record of about 3 KB, so the byte limit comes long before the record
        // limit.
        const QByteArray line = "内用薬," + QByteArray(3000, 'x') + ",,,,,,,,,,,\n";
        QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
        QStringList read;
        GeneratedDevice products(line);
        // readProductList is called directly on the device, with the comma callback ignored.
        const std::optional<Problem> productProblem = readProductList(
            products, utf8, [](int, int) {}, read);
        QVERIFY(productProblem);
        QCOMPARE(productProblem->kind, Problem::TooManyBytes);
        QCOMPARE(productProblem->limit, DataFiles::rawListMaxBytes);
        // The reader stops within 1 MiB past rawListMaxBytes, so it checks the count while reading
        // rather than reading first.
        QVERIFY(products.pos() < DataFiles::rawListMaxBytes + 1024 * 1024);

        GeneratedDevice master(line);
        // The master reader, on a fresh device, stops on the same byte limit.
        const std::optional<Problem> masterProblem = readMasterRecords(master, utf8, read);
        QVERIFY(masterProblem);
        QCOMPARE(masterProblem->kind, Problem::TooManyBytes);
        QVERIFY(master.pos() <= DataFiles::rawListMaxBytes + 1024 * 1024);
    }

    // Where a byte-order mark says UTF-8 or UTF-16, the list is read so
    // whatever the folder's encoding.
    void byteOrderMarkSelectsTheEncoding()
    {
        TestDataFolder folder;
        // Each list, the codec it is written in and the byte-order mark put before it.
        const struct {
            QString name;
            const char *codec;
            QByteArray mark;
        } lists[] = {{DataFiles::productList, "UTF-8", "\xEF\xBB\xBF"},
                     {DataFiles::genericNameList, "UTF-16LE", "\xFF\xFE"},
                     {DataFiles::exceptionList, "UTF-16BE", "\xFE\xFF"}};
        for (const auto &list : lists) {
            const QString text = QString::fromUtf8(sampleFile(list.name));
            // IgnoreHeader keeps the codec from adding its own mark, so each file starts with
            // exactly the one written here.
            QTextCodec::ConverterState noMark(QTextCodec::IgnoreHeader);
            folder.write(list.name,
                         list.mark + QTextCodec::codecForName(list.codec)
                                         ->fromUnicode(text.constData(), text.size(), &noMark));
        }
        QTextCodec *sjis = shiftJis();
        // Shift_JIS is the folder's encoding, which each mark overrides.
        const Run run(folder.dataFolder(sjis));
        QVERIFY2(run.outcome.completed(),
                 run.outcome.problem ? qPrintable(run.outcome.problem->file) : "");
        // The display list is written in the folder's Shift_JIS and decodes to the sample.
        QCOMPARE(sjis->toUnicode(folder.read(DataFiles::displayList)),
                 QString::fromUtf8(sampleFile(DataFiles::displayList)));
    }

    void missingFolderIsUnwritable()
    {
        TestDataFolder folder;
        folder.writeRealLists();
        // A folder path that does not exist.
        const DataFolder missing(folder.path("no-such-folder"));
        const Run run(missing);
        QVERIFY(run.outcome.problem);
        QCOMPARE(run.outcome.problem->kind, Problem::Unwritable);
        // The problem names the display list's path in that folder.
        QCOMPARE(run.outcome.problem->file, missing.filePath(DataFiles::displayList));
        QVERIFY(!run.outcome.problem->systemReason.isEmpty());
        // The run stopped before reading the price list.
        QVERIFY(!run.read.productLines);
    }

    void limits()
    {
        TestDataFolder folder;
        QByteArray products = productHeaderLine;
        // The header and 30005 records, all with code G1000.
        for (int i = 0; i < 30005; ++i)
            products += flaggedRecord("B" + QByteArray::number(i), "G1000");
        QByteArray generics;
        for (int i = 0; i < 29999; ++i)
            generics += "\"ignored\n,quoted\",G1ZZZ\n";
        // Record 30000, the last the master reader takes; the one after lies past the limit.
        generics += "a,G1ZZZ,the last record read,,,,\n";
        generics += "a,G1ZZZ,never read,,,,\n";
        folder.write(DataFiles::productList, products);
        folder.write(DataFiles::genericNameList, generics);
        const Run run(folder);

        // 30000 lines kept: the header and 29999 records.
        QCOMPARE(run.read.productLines->size(), 30000);
        QCOMPARE(run.read.genericRecords->size(), 1);
        QCOMPARE(run.outcome.linesWritten, 29999); // one line per brand name
        // Every brand is named by the one usable master record, and B0 comes first.
        QVERIFY(folder.read(DataFiles::displayList).startsWith("B0,the last record read\n"));
    }

    void crlfAndByteOrderMarks()
    {
        TestDataFolder folder;
        // A header of eleven fields and one record, both with CRLF ends, after a UTF-8 mark;
        // master and exception sheet carry the mark too.
        folder.write(
            DataFiles::productList,
            "\xEF\xBB\xBFh,1,2,3,4,5,6,7,8,9,10\r\n内用薬,G1000,G,,,,,Brand,,,先発品,1,S\r\n");
        folder.write(DataFiles::genericNameList, "\xEF\xBB\xBF内用薬,G1ZZZ,Generic,,,,\r\n");
        folder.write(DataFiles::exceptionList, "\xEF\xBB\xBF,G1ZZZ,,,,1234G1000EEE\r\n");
        const Run run(folder);
        // The mark is removed before the line is stored.
        QVERIFY(!run.read.productLines->first().startsWith(QChar(0xFEFF)));
        // One exception code comes from the single exception line.
        QCOMPARE(run.outcome.exceptionCodes, std::optional<int>(1));
        // Written with "\n" and no mark.
        QCOMPARE(folder.read(DataFiles::displayList), QByteArray("Brand,Generic\n"));
    }

    void sameInputWritesTheSameListTwice()
    {
        TestDataFolder folder;
        folder.writeRealLists();
        // Two runs on the same inputs must give the same bytes and the same line count.
        Run first(folder);
        const QByteArray list = folder.read(DataFiles::displayList);
        Run second(folder);
        QCOMPARE(folder.read(DataFiles::displayList), list);
        QCOMPARE(second.outcome.linesWritten, first.outcome.linesWritten);
    }

    // Japanese Windows: the lists come in the system code page, in which
    // the display list is written too.
    void shiftJisListsRoundTrip()
    {
        QTextCodec *sjis = shiftJis();
        QVERIFY(sjis);
        TestDataFolder folder;
        for (const QString &name :
             {DataFiles::productList, DataFiles::genericNameList, DataFiles::exceptionList}) {
            const QString text = QString::fromUtf8(sampleFile(name));
            // Every sample must be encodable in Shift_JIS, or the round trip would lose
            // characters.
            QVERIFY2(sjis->canEncode(text), qPrintable(name));
            folder.write(name, sjis->fromUnicode(text));
        }
        QVERIFY(Run(folder.dataFolder(sjis)).outcome.completed());

        const QByteArray written = folder.read(DataFiles::displayList);
        QCOMPARE(written, sjis->fromUnicode(QString::fromUtf8(sampleFile(DataFiles::displayList))));
        // The list decoded back gives the expected line for one brand.
        QCOMPARE(displayLineFor(sjis->toUnicode(written).toUtf8(),
                                "ナゾネックス点鼻液５０μｇ５６噴霧用"),
                 QString("【般】モメタゾン点鼻液５０μｇ５６噴霧用"));
    }
};

// QTEST_GUILESS_MAIN gives a core application with no GUI, as no widget is used here.
QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
