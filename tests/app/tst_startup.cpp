/*
 * Tests what MainWindow does at start-up with the display list it finds in a temporary data
 * folder: how many table rows it makes and fills, how the view is set up and sorted, and how it
 * reacts to a list that is missing, unreadable or made to stall the read. Each test writes the
 * folder through TestDataFolder, builds a window on it, and reads the row counters and the model
 * through MainWindowProbe and widgets by object name. QtTest calls cleanup after every test
 * function, so each window lives on its test's stack and is gone by then.
 */
#include "app/mainwindow.h"
#include "data/datafiles.h"
#include "support/mainwindowprobe.h"
#include "support/testdatafolder.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace
{
// "brand|generic" for each of the first `count` model rows; "-" for a cell
// without an item, so an empty text and a missing item are told apart.
QStringList rowsOf(QStandardItemModel *model, int count)
{
    QStringList rows;
    for (int row = 0; row < count; ++row) {
        QStringList cells;
        for (int column = 0; column < 2; ++column) {
            QStandardItem *item = model->item(row, column);
            // A null item gives "-" while an item of empty text gives "", so a line ",orphan"
            // reads "|orphan" and an untouched row reads "-|-".
            cells << (item ? item->text() : QStringLiteral("-"));
        }
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// Registers std::optional<FileShape> with the meta-type system so it can be a QTest data column in
// hostileDisplayListStillShowsTheWindow_data.
Q_DECLARE_METATYPE(std::optional<FileShape>)

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Fails a test that leaves any top-level widget behind, such as a message box the window
    // opened or a window not destroyed.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // Every line read gets a row; a short list leaves empty rows after it.
    void tableRows_data()
    {
        // nextRow counts the filled rows, which sit at the top; rows is both the model's row count
        // and the window's row limit.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("firstRows");

        QTest::newRow("2 lines: sorted, then empty rows")
            << QByteArray("B,b\nA,a\n") << 2 << 3000 << QStringList{"A|a", "B|b", "-|-"};
        // 3000 lines fill the 3000 rows exactly, 3500 lines grow the table to 3500, and 10001
        // lines with CRLF ends stop at 10000 rows, all filled.
        QTest::newRow("3000 lines: no row more")
            << numberedDisplayLines(3000) << 3000 << 3000 << QStringList{"brand100000|generic0"};
        QTest::newRow("3500 lines: all shown")
            << numberedDisplayLines(3500) << 3500 << 3500 << QStringList{"brand100000|generic0"};
        QTest::newRow("10001 lines: the first 10000")
            << numberedDisplayLines(10001, "\r\n") << 10000 << 10000
            << QStringList{"brand100000|generic0"};
        // The empty brand sorts above "A", and its brand cell is an item of empty text, not a
        // missing item.
        QTest::newRow("empty first field sorts on top")
            << QByteArray("A,a\n,orphan\n") << 2 << 3000 << QStringList{"|orphan", "A|a"};
        // Without a comma the whole line is the brand, and the generic cell is still an item of
        // empty text.
        QTest::newRow("line without a comma: empty generic name")
            << QByteArray("Lonely\n") << 1 << 3000 << QStringList{"Lonely|", "-|-"};
        // Nothing read still leaves the 3000 empty rows.
        QTest::newRow("empty file") << QByteArray() << 0 << 3000 << QStringList{"-|-"};
    }

    void tableRows()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, nextRow);
        QFETCH(int, rows);
        QFETCH(QStringList, firstRows);

        TestDataFolder folder;
        folder.write(DataFiles::displayList, file);
        MainWindow window(folder.dataFolder());
        // The probe gives access to the window's row counters and model without showing the
        // window.
        MainWindowProbe state(window);

        QCOMPARE(state.nextRow(), nextRow);
        QCOMPARE(state.model()->rowCount(), rows);
        QCOMPARE(state.rowLimit(), rows);
        QCOMPARE(rowsOf(state.model(), firstRows.size()), firstRows);
        // The last filled row has an item and the row after it has none, so the filled block ends
        // exactly at nextRow.
        if (nextRow > 0)
            QVERIFY(state.model()->item(nextRow - 1, 0));
        if (nextRow < rows)
            QVERIFY(!state.model()->item(nextRow, 0));
        auto *view = window.findChild<QTableView *>("tableView");
        // The row height holds for the last row too, including rows added beyond 3000.
        QCOMPARE(view->rowHeight(rows - 1), 25);
    }

    void viewIsSetUp()
    {
        TestDataFolder folder;
        folder.write(DataFiles::displayList, "B,b\nA,a\n");
        MainWindow window(folder.dataFolder());
        auto *view = window.findChild<QTableView *>("tableView");
        // The probe is a temporary; the model pointer stays usable because the window owns the
        // model, as the parent check below shows.
        QStandardItemModel *model = MainWindowProbe(window).model();

        QCOMPARE(view->model(), model);
        // Parented to the window, the model is destroyed with it, which
        // closingTheWindowEndsTheEventLoopWithZero checks through a QPointer.
        QCOMPARE(model->parent(), &window);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("先発名"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("一般名"));
        QVERIFY(view->isSortingEnabled());
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(view->columnWidth(0), 250);
        QCOMPARE(view->columnWidth(1), 250);
        QCOMPARE(view->rowHeight(0), 25);
        // Row 2999, the last of the 3000 rows with only two lines read, is sized like a filled
        // row.
        QCOMPARE(view->rowHeight(2999), 25);
    }

    void sortingByGenericKeepsEmptyRowsBelow()
    {
        TestDataFolder folder;
        folder.write(DataFiles::displayList, "A,z\nB,y\n");
        MainWindow window(folder.dataFolder());
        auto *view = window.findChild<QTableView *>("tableView");
        QStandardItemModel *model = MainWindowProbe(window).model();

        // Rows without items stay below the filled ones in both sort orders: "y" before "z"
        // ascending, "z" before "y" descending, and "-|-" third each time.
        view->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(rowsOf(model, 3), (QStringList{"B|y", "A|z", "-|-"}));
        view->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(rowsOf(model, 3), (QStringList{"A|z", "B|y", "-|-"}));
    }

    void missingDisplayListLeavesTheTableBlank()
    {
        TestDataFolder folder;
        MainWindow window(folder.dataFolder());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowProbe state(window);

        // A missing file leaves the model unattached to the view, still with its 3000 empty rows,
        // and the row limit at 0 where a read list sets it to the row count.
        QVERIFY(!window.findChild<QTableView *>("tableView")->model());
        QCOMPARE(state.model()->rowCount(), 3000);
        QCOMPARE(state.rowLimit(), 0);
        QCOMPARE(state.nextRow(), 0);
        // Only the window is top-level, so no dialog was opened for the missing file.
        QCOMPARE(QApplication::topLevelWidgets(), QWidgetList{&window});
    }

    // A list that is there but cannot be read is said to be unreadable,
    // named with the reason, and never called missing; the table stays
    // blank.
    void unreadableListIsNotCalledMissing_data()
    {
        // how picks the way the file is made unreadable; reason is a fragment the status label
        // must contain.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder"
                                  << "通常のファイルではありません";
        QTest::newRow("no permission") << "unreadable"
                                       << "を読めません";
        QTest::newRow("held open by another program") << "held"
                                                      << "他のプログラムが開いています";
        QTest::newRow("another encoding") << "garbage"
                                          << "文字コード UTF-8 で読めない文字";
    }

    void unreadableListIsNotCalledMissing()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        TestDataFolder folder;
        const QString path = folder.path(DataFiles::displayList);
        std::optional<FileHolder> holder;
        // A directory takes the list's place for "folder"; every other case writes a file, with
        // "garbage" holding byte 0x80, which cannot begin a UTF-8 sequence.
        if (how == "folder")
            folder.put(DataFiles::displayList, FileShape::Directory);
        else
            folder.write(DataFiles::displayList, how == "garbage" ? "A\x80,b\n" : "A,a\n");
        if (how == "unreadable") {
            // makeUnreadable returns a reason when the platform cannot take read permission away,
            // and the row is then skipped.
            if (const std::optional<QString> why = makeUnreadable(path))
                QSKIP(qPrintable(*why));
        } else if (how == "held") {
            if (!onWindows())
                QSKIP("only Windows lets a program hold a file open without sharing it");
            // The holder lives until the function ends, so the file stays held open through the
            // whole of the window's start.
            holder.emplace(path);
            QVERIFY2(holder->failure().isEmpty(), qPrintable(holder->failure()));
        }

        MainWindow window(folder.dataFolder());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString status = window.findChild<QLabel *>("listStatus")->text();
        // The path must appear in the platform's own separators.
        QVERIFY2(status.contains(QDir::toNativeSeparators(path)), qPrintable(status));
        QVERIFY2(status.contains(reason), qPrintable(status));
        // ありません。 must not appear, which is how the test holds that an unreadable list is not
        // called missing.
        QVERIFY2(!status.contains("ありません。"), qPrintable(status));
        QVERIFY(!window.findChild<QTableView *>("tableView")->model());
    }

    // A display list that would hold up the start: the window shows at
    // once, blank as for a missing file, or with what a few MB hold.
    void hostileDisplayListStillShowsTheWindow_data()
    {
        QTest::addColumn<std::optional<FileShape>>("shape"); // none: an overlong line
        QTest::addColumn<bool>("attached");
        QTest::addColumn<int>("nextRow");
        // A named pipe leaves the view without a model and no row filled; the 1.2 GB sparse file,
        // made with empty content, attaches the model with one row filled; the overlong line fills
        // two.
        QTest::newRow("named pipe") << std::optional(FileShape::NamedPipe) << false << 0;
        QTest::newRow("1.2 GB sparse") << std::optional(FileShape::Sparse) << true << 1;
        QTest::newRow("overlong line") << std::optional<FileShape>() << true << 2;
    }

    void hostileDisplayListStillShowsTheWindow()
    {
        QFETCH(std::optional<FileShape>, shape);
        QFETCH(bool, attached);
        QFETCH(int, nextRow);
        TestDataFolder folder;
        if (!shape)
            folder.write(DataFiles::displayList, QByteArray(100000, 'x') + ",g\nA,a\n");
        else if (const std::optional<QString> unsupported =
                     folder.put(DataFiles::displayList, *shape, {}, 1200LL * 1024 * 1024))
            QSKIP(qPrintable(*unsupported));

        MainWindow window(folder.dataFolder());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MainWindowProbe state(window);
        auto *view = window.findChild<QTableView *>("tableView");
        QCOMPARE(view->model() != nullptr, attached);
        QCOMPARE(state.nextRow(), nextRow);
        // The overlong brand comes back cut to 32767 characters with an empty generic cell, sorted
        // after "A".
        if (!shape)
            QCOMPARE(rowsOf(state.model(), 2), (QStringList{"A|a", QString(32767, 'x') + "|"}));
    }

    void closingTheWindowEndsTheEventLoopWithZero()
    {
        TestDataFolder folder;
        folder.write(DataFiles::displayList, "A,a\n");
        // The QPointer goes null when the model is deleted, so it can be checked after the
        // window's block ends.
        QPointer<QStandardItemModel> model;
        int exitCode = -1;
        {
            MainWindow window(folder.dataFolder());
            model = MainWindowProbe(window).model();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // A zero-delay single shot runs only once exec() has started its loop, so the close is
            // what ends that loop.
            QTimer::singleShot(0, &window, &QWidget::close);
            exitCode = QApplication::exec();
        }
        QCOMPARE(exitCode, 0);
        // The model was destroyed with the window at the end of the block.
        QVERIFY(model.isNull());
    }
};

// QTEST_MAIN makes the application object and runs every private slot of TestStartup.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
