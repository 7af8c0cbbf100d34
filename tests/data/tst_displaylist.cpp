/*
 * Tests readDisplayList, which turns the display list file in a data folder into rows of brand and
 * generic names. Each slot writes a file, or an odd shape of file, into a fresh TestDataFolder,
 * reads it, and checks whether it opened, how many rows came out and what the first rows hold.
 * Every slot ending in _data feeds its rows to the slot of the same name through QFETCH. The cases
 * cover plain parsing, the caps on line length, line count and bytes read, the record file beside
 * the list that adds details to rows, and the problem reported for a list that exists but cannot
 * be read.
 */
#include "data/datafiles.h"
#include "data/displaylist.h"
#include "support/testdatafolder.h"

#include <QtTest>

namespace
{
// Joins brand and generic with "|" for at most the first count rows, so an empty generic shows as
// "X|" and asking for more rows than exist gives only those there.
QStringList rowsOf(const DisplayList &list, int count)
{
    QStringList rows;
    for (int i = 0; i < qMin(count, list.rows.size()); ++i)
        rows << list.rows.at(i).brand + "|" + list.rows.at(i).generic;
    return rows;
}

} // namespace

// Registers both types so they can be QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(FileShape)
Q_DECLARE_METATYPE(Problem::Kind)

class TestDisplayList : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("linesRead");
        QTest::addColumn<QStringList>("firstRows");

        QTest::newRow("file order, nothing sorted")
            << QByteArray("B,b\nA,a\n") << 2 << QStringList{"B|b", "A|a"};
        QTest::newRow("crlf line ends")
            << QByteArray("ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\r\nハルシオン０．２５ｍｇ錠,"
                          "【般】トリアゾラム錠０．２５ｍｇ\r\n")
            << 2
            << QStringList{"ネルボン錠５ｍｇ|【般】ニトラゼパム錠５ｍｇ",
                           "ハルシオン０．２５ｍｇ錠|【般】トリアゾラム錠０．２５ｍｇ"};
        QTest::newRow("third field ignored, empty middle kept")
            << QByteArray("X,,tail\n") << 1 << QStringList{"X|"};
        QTest::newRow("line without a comma")
            << QByteArray("Lonely\n") << 1 << QStringList{"Lonely|"};
        // The empty middle line still becomes a row, shown as "|", so three rows are read.
        QTest::newRow("empty line inside counts")
            << QByteArray("B,b\n\nA,a\n") << 3 << QStringList{"B|b", "|", "A|a"};
        QTest::newRow("no final line end") << QByteArray("A,a") << 1 << QStringList{"A|a"};
        QTest::newRow("empty file") << QByteArray() << 0 << QStringList{};
        // Only the first row is compared, so this row and the next check the row count and where
        // reading starts.
        QTest::newRow("3500 lines, all read")
            << numberedDisplayLines(3500) << 3500 << QStringList{"brand100000|generic0"};
        // Lines end in CRLF here, and reading stops at 10000 of the 12000 lines.
        QTest::newRow("more than 10000 lines: the first 10000")
            << numberedDisplayLines(12000, "\r\n") << 10000 << QStringList{"brand100000|generic0"};
    }

    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, linesRead);
        QFETCH(QStringList, firstRows);

        TestDataFolder folder;
        folder.write(DataFiles::displayList, file);
        const DisplayList list = readDisplayList(folder.dataFolder());
        QVERIFY(list.opened);
        QCOMPARE(list.rows.size(), linesRead);
        // Compares only as many leading rows as the case lists, so the empty file compares
        // nothing.
        QCOMPARE(rowsOf(list, firstRows.size()), firstRows);
    }

    // A line longer than a cell holds is cut there, and its rest never
    // shows as a line of its own.
    void longLinesAreCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        // 32767 characters is the cell limit: a line of that length is kept whole, and longer ones
        // are cut to it.
        QTest::newRow("exactly the most a cell holds") << 32767 << 32767;
        QTest::newRow("one more") << 32768 << 32767;
        QTest::newRow("6 MB") << 6 * 1024 * 1024 << 32767;
    }

    void longLinesAreCut()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        TestDataFolder folder;
        // The short ",g" tail and the following "A,a" line show that the cut-off rest is dropped
        // and reading goes on at the next line.
        folder.write(DataFiles::displayList, QByteArray(length, 'x') + ",g\nA,a\n");
        const DisplayList list = readDisplayList(folder.dataFolder());
        QCOMPARE(rowsOf(list, 2).size(), 2);
        QCOMPARE(list.rows.at(0).brand.size(), shown);
        QCOMPARE(rowsOf(list, 2).last(), QString("A|a"));
    }

    // Shapes that would hold up the start: nothing is read from what is not
    // a regular file, and a huge one is read only up to a few MB.
    void hostileFileIsReadBounded_data()
    {
        QTest::addColumn<FileShape>("shape");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("rows");
        QTest::newRow("named pipe") << FileShape::NamedPipe << false << 0;
        QTest::newRow("folder") << FileShape::Directory << false << 0;
        QTest::newRow("link loop") << FileShape::LinkLoop << false << 0;
        // A sparse 1.2 GB file is opened, but its single endless line gives just one row.
        QTest::newRow("1.2 GB sparse, one endless line") << FileShape::Sparse << true << 1;
    }

    void hostileFileIsReadBounded()
    {
        QFETCH(FileShape, shape);
        QFETCH(bool, opened);
        QFETCH(int, rows);
        TestDataFolder folder;
        // put returns a reason when this system cannot make the shape, and the case is then
        // skipped instead of failing.
        if (const std::optional<QString> unsupported =
                folder.put(DataFiles::displayList, shape, {}, 1200LL * 1024 * 1024))
            QSKIP(qPrintable(*unsupported));
        const DisplayList list = readDisplayList(folder.dataFolder());
        QCOMPARE(list.opened, opened);
        QCOMPARE(list.rows.size(), rows);
    }

    // Large lists are read only so far: 10000 lines, or a few MB of them.
    void largeFileIsReadBounded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        // 5 * 1024 * 1024 repeats of the 4-byte "A,a\n" make 20 MB, yet only the line cap of rows
        // is expected.
        QTest::newRow("20 MB of short lines: 10000 of them")
            << QByteArray("A,a\n").repeated(5 * 1024 * 1024) << DataFiles::displayListMaxLines;
        // Each line is 29997 + 3 = 30000 bytes; 8 * 1024 * 1024 / 30000 gives 279, so the byte
        // bound ends reading long before 700 lines.
        QTest::newRow("20 MB of 30000-character lines: a few MB of them")
            << (QByteArray(29997, 'x') + ",a\n").repeated(700) << 8 * 1024 * 1024 / 30000;
    }

    void largeFileIsReadBounded()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        TestDataFolder folder;
        folder.write(DataFiles::displayList, file);
        const DisplayList list = readDisplayList(folder.dataFolder());
        QVERIFY(list.opened);
        // A difference of one row is allowed, since the line that crosses the byte bound may or
        // may not be kept.
        QVERIFY2(qAbs(list.rows.size() - rows) <= 1, qPrintable(QString::number(list.rows.size())));
    }

    // The record beside the list gives its rows their 経過措置 dates; a
    // record that is damaged, or of another list, is passed over and the
    // list is shown as it is.
    void recordBesideTheList_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("recorded");
        // An empty damage value leaves the record intact and tied to this very list.
        QTest::newRow("the record of this list") << "" << true;
        QTest::newRow("of another list") << "other list" << false;
        QTest::newRow("not a record") << "garbage" << false;
        QTest::newRow("cut short") << "cut" << false;
        // An unknown key and an unreadable date are skipped line by line, and the record still
        // counts.
        QTest::newRow("an unknown key and a bad date") << "unknown" << true;
    }

    void recordBesideTheList()
    {
        QFETCH(QString, damage);
        QFETCH(bool, recorded);
        const QByteArray list = "ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\nA,a\n";
        ListRecord record;
        record.converted =
            QDateTime(QDate(2026, 12, 11), QTime(9, 30), Qt::OffsetFromUTC, 9 * 3600);
        record.masterDate = "令和7年8月14日適用";
        record.priceListSources = QStringList{"tp20250814-01_01.xlsx"};
        // Key 1 belongs to the first row: the checks below expect rows.at(0) to carry this date.
        record.transitionalUntil.insert(1, QDate(2026, 3, 31));
        record.deletionDate = "令和8年3月26日";
        record.deletionSources = QStringList{"sakujo.csv"};
        // A note with what the record's one line a value must escape.
        const NameDetails noted{NameSource::Master, "加算1,2", "a\tb\nc\\n"};
        record.names.insert(1, noted);
        record.names.insert(2, {NameSource::Deletion, "", ""});
        record.selectionSource = "001684477.xlsx";
        record.selectionFrom = QDate(2026, 6, 1);
        const SelectionDetails selected{"0.45", "6.3", "５ｍｇ１錠"};
        record.selections.insert(1, selected);
        // For "other list" the record is written for "B,b\n", so it does not match the list
        // actually on disk.
        QByteArray text = listRecordText(record, damage == "other list" ? "B,b\n" : list);
        if (damage == "garbage")
            text = QByteArray(300, '\x7f');
        else if (damage == "cut")
            text = text.left(text.indexOf("list-sha256"));
        else if (damage == "unknown")
            text += "colour\tblue\ntransitional\t2\tR8.3.31\n";
        TestDataFolder folder;
        folder.write(DataFiles::displayList, list);
        folder.write(DataFiles::listRecord, text);

        const DisplayList read = readDisplayList(folder.dataFolder());
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(bool(read.record), recorded);
        // The second row never gets a date, because the record only sets one for key 1.
        QCOMPARE(read.rows.at(0).transitionalUntil, recorded ? QDate(2026, 3, 31) : QDate());
        QCOMPARE(read.rows.at(1).transitionalUntil, QDate());
        QCOMPARE(read.rows.at(0).name, recorded ? noted : NameDetails());
        // Row 2's entry has empty texts but still carries its Deletion source.
        QCOMPARE(read.rows.at(1).name.source, recorded ? NameSource::Deletion : NameSource::None);
        QCOMPARE(read.rows.at(0).selection, recorded ? selected : SelectionDetails());
        QVERIFY(!read.rows.at(1).selection.isValid());
        if (recorded) {
            QCOMPARE(read.record->deletionDate, QString("令和8年3月26日"));
            QCOMPARE(read.record->selectionSource, QString("001684477.xlsx"));
            QCOMPARE(read.record->selectionFrom, QDate(2026, 6, 1));
            QCOMPARE(read.record->deletionSources, QStringList{"sakujo.csv"});
            QCOMPARE(read.record->masterDate, QString("令和7年8月14日適用"));
            QCOMPARE(read.record->converted, record.converted);
            QCOMPARE(read.record->priceListSources, record.priceListSources);
        }
    }

    // A list that is there but cannot be read is never taken for a missing
    // one: the problem says why, and no row is made of it.
    void unreadableListSaysWhy_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Problem::Kind>("kind");
        QTest::newRow("missing") << "missing" << Problem::Missing;
        QTest::newRow("a folder") << "folder" << Problem::NotRegular;
        QTest::newRow("no permission") << "unreadable" << Problem::Unopenable;
        QTest::newRow("held open by another program") << "held" << Problem::InUse;
        QTest::newRow("bytes that are no UTF-8") << "garbage" << Problem::WrongEncoding;
        QTest::newRow("Shift_JIS in a UTF-8 folder") << "shift-jis" << Problem::WrongEncoding;
    }

    void unreadableListSaysWhy()
    {
        QFETCH(QString, how);
        QFETCH(Problem::Kind, kind);
        TestDataFolder folder;
        const QByteArray list = "ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\n";
        // Kept until the end of the slot so the file stays held while readDisplayList runs.
        std::optional<FileHolder> holder;
        if (how == "folder") {
            folder.put(DataFiles::displayList, FileShape::Directory);
        } else if (how == "garbage") {
            // 0x80 and 0xff can never appear in UTF-8, and the trailing 0xc3 starts a sequence
            // that never ends.
            folder.write(DataFiles::displayList, "A\x80\xff,b\xc3\n");
        } else if (how == "shift-jis") {
            // The same list encoded as Shift_JIS, which is not valid UTF-8.
            folder.write(DataFiles::displayList, shiftJis()->fromUnicode(QString::fromUtf8(list)));
        } else if (how != "missing") {
            folder.write(DataFiles::displayList, list);
        }
        if (how == "unreadable") {
            // makeUnreadable returns a reason when permissions cannot block reading here, and the
            // case is skipped.
            if (const std::optional<QString> reason =
                    makeUnreadable(folder.path(DataFiles::displayList)))
                QSKIP(qPrintable(*reason));
        } else if (how == "held") {
            if (!onWindows())
                QSKIP("only Windows lets a program hold a file open without sharing it");
            holder.emplace(folder.path(DataFiles::displayList));
            // An empty failure means the holder really has the file open, so the InUse problem
            // comes from that hold.
            QVERIFY2(holder->failure().isEmpty(), qPrintable(holder->failure()));
        }
        const DisplayList read = readDisplayList(folder.dataFolder());
        QVERIFY(!read.opened);
        QVERIFY(read.rows.isEmpty());
        QVERIFY(read.problem);
        QCOMPARE(read.problem->kind, kind);
        // The problem names the list's own path, including the case where it is missing.
        QCOMPARE(read.problem->file, folder.path(DataFiles::displayList));
    }
};

// Runs the tests without a GUI; the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_GUILESS_MAIN(TestDisplayList)
#include "tst_displaylist.moc"
