/*
 * Qt Test cases that press the main window's convert button on a temporary data folder and check
 * what follows. They check the check messages closed on the way, the display list written, the
 * status bar's message and tooltip, and the table the window shows. pressConvert installs a
 * ModalCloser before clicking, so any modal message that the click opens is closed in the chosen
 * way and its text recorded. Each test builds its own folder and a stack window. cleanup then
 * requires that no top-level widget outlives a test.
 */
#include "app/mainwindow.h"
#include "data/datafiles.h"
#include "support/mainwindowprobe.h"
#include "support/modalcloser.h"
#include "support/testdatafolder.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextCodec>
#include <QtTest>

namespace
{
// Joins columns 0 and 1 of the first count rows with "|"; an empty row gives "|", which
// completeRunShowsTheNewList relies on.
QStringList tableRows(QStandardItemModel *model, int count)
{
    QStringList rows;
    for (int row = 0; row < count; ++row)
        rows << model->index(row, 0).data().toString() + "|" +
                    model->index(row, 1).data().toString();
    return rows;
}

// The closer must exist before the click, since the click opens the messages. If any message
// looked wrong, the result is a single marker text, so the caller's QCOMPARE fails.
QStringList pressConvert(MainWindow &window, ModalCloser::Way way = ModalCloser::Escape)
{
    ModalCloser closer(way);
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    if (!closer.allLookedRight)
        qWarning("a check message did not look as it should");
    return closer.allLookedRight ? closer.texts : QStringList{"looked wrong"};
}

QString statusOf(MainWindow &window)
{
    return window.statusBar()->currentMessage();
}

// Status messages name files with native separators, so expected texts are built with this.
QString native(const TestDataFolder &folder, const QString &name)
{
    return QDir::toNativeSeparators(folder.path(name));
}
} // namespace

class TestConvertButton : public QObject
{
    Q_OBJECT

private slots:
    // Windows in these tests live on the stack, so any top-level widget left here outlived its
    // test.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // The way is stored as an int and cast back to ModalCloser::Way in the test.
    void checkMessageIsOnlyANotice_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("closed with Escape") << int(ModalCloser::Escape);
        QTest::newRow("closed with Discard") << int(ModalCloser::Discard);
        QTest::newRow("closed by the window") << int(ModalCloser::CloseButton);
    }

    // The header line has 9 commas. Whichever way the single check message is closed, conversion
    // still goes on and writes the display list from the data row.
    void checkMessageIsOnlyANotice()
    {
        QFETCH(int, way);
        TestDataFolder folder;
        folder.writeRealLists();
        folder.write(DataFiles::productList,
                     "h,1,2,3,4,5,6,7,8,9\n"
                     "内用薬,1124003F2230,ニトラゼパム,５ｍｇ１錠,,,,"
                     "ネルボン錠５ｍｇ,アルフレッサファーマ,,準先発品,1,7.1,,\n");
        MainWindow window(folder.dataFolder());
        window.show();
        QCOMPARE(pressConvert(window, ModalCloser::Way(way)), QStringList{"0,=9"});
        QCOMPARE(folder.read(DataFiles::displayList),
                 QByteArray("ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\n"));
    }

    // A display list already in the folder must be replaced by exactly the sample output.
    void completeRunShowsTheNewList()
    {
        TestDataFolder folder;
        folder.write(DataFiles::displayList, "旧,old\n");
        folder.writeRealLists();
        MainWindow window(folder.dataFolder());
        window.show();
        MainWindowProbe state(window);
        QVERIFY(statusOf(window).isEmpty()); // start-up says nothing

        QCOMPARE(pressConvert(window), QStringList());
        const QByteArray written = folder.read(DataFiles::displayList);
        QCOMPARE(written, sampleFile(DataFiles::displayList));
        // The status count is the number of newline-ended lines written.
        const int lines = written.count('\n');
        QCOMPARE(
            statusOf(window),
            QString("変換しました: %1 件（例外コード表 42 品目）。注意: バイオ後続品マスタ・"
                    "一般名処方マスタの削除リストがありません。注意: 選定療養の対象医薬品リストが"
                    "ありません。薬価基準: senkou.csv。"
                    "一般名処方マスタ: iporg.csv・reigai.csv（令和7年8月14日適用）")
                .arg(lines));
        QCOMPARE(state.productLines().size(), 525);
        QVERIFY(!state.lookupLines().isEmpty());
        QCOMPARE(state.nextRow(), lines);
        // The table holds rowLimit rows even when fewer lines were written; nextRow equal to lines
        // is the index of the first empty row.
        QCOMPARE(state.rowLimit(), 3000);

        // The new list is on screen at once, sorted, 24 pixels a row.
        auto *view = window.findChild<QTableView *>("tableView");
        QCOMPARE(view->model(), state.model());
        QCOMPARE(state.model()->rowCount(), 3000);
        QCOMPARE(state.model()->headerData(0, Qt::Horizontal).toString(), QString("先発名"));
        QCOMPARE(state.model()->headerData(1, Qt::Horizontal).toString(), QString("一般名"));
        QCOMPARE(tableRows(state.model(), 1),
                 QStringList{"アイトロール錠１０ｍｇ|【般】一硝酸イソソルビド錠１０ｍｇ"});
        // Reading lines + 1 rows makes the last one row index lines, the first past the data,
        // which must be empty.
        QCOMPARE(tableRows(state.model(), lines + 1).last(), QString("|"));
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(view->rowHeight(0), 24);
        QCOMPARE(view->rowHeight(2999), 24);
        QCOMPARE(view->columnWidth(1), 250);
    }

    // The window is not shown here; the button is pressed all the same. The run succeeds without
    // the exception list, and the status says so.
    void withoutExceptionListTheStatusSaysSo()
    {
        TestDataFolder folder;
        folder.writeRealLists();
        folder.remove(DataFiles::exceptionList);
        MainWindow window(folder.dataFolder());
        pressConvert(window);
        QCOMPARE(statusOf(window),
                 QString("変換しました: %1 件（例外コード表 reigai.csv なし）。"
                         "注意: 例外コード表がありません（一般名なし 17 品目）。"
                         "注意: バイオ後続品マスタ・一般名処方マスタの削除リストがありません。"
                         "注意: 選定療養の対象医薬品リストがありません。薬価基準: "
                         "senkou.csv。一般名処方マスタ: iporg.csv（令和7年8月14日適用）")
                     .arg(folder.read(DataFiles::displayList).count('\n')));
    }

    // The status names where each list came from, and warns of what the
    // user should check.
    void completedStatus_data()
    {
        // Each row names the workbooks to copy, whether the joined CSV price list is written too,
        // and the exact status expected.
        QTest::addColumn<QStringList>("workbooks");
        QTest::addColumn<bool>("csvProducts");
        QTest::addColumn<QString>("status");
        const QStringList all{"published/tp20250814-01_01.xlsx", "published/tp20250814-01_02.xlsx",
                              "published/tp20250814-01_03.xlsx",
                              "published/ippanmeishohoumaster_250814.xlsx"};
        // Built from the 2026 workbook names, each under "published-2026/", so that the test can
        // strip the folder prefix.
        QStringList all2026;
        for (const QString &name :
             priceListWorkbooks2026 +
                 QStringList{masterWorkbook2026, biosimilarWorkbook2026, deletionWorkbook2026})
            all2026 << "published-2026/" + name;
        // Shared warning sentences, reused to keep the rows' expected texts consistent.
        const QString noSelection = "注意: 選定療養の対象医薬品リストがありません。";
        const QString noMore2025 = "注意: バイオ後続品マスタ・一般名処方マスタの削除リストがありま"
                                   "せん。" +
                                   noSelection;
        QTest::newRow("the published workbooks alone")
            << all << false
            << "変換しました: 4243 件（例外コード表 80 品目）。" + noMore2025 +
                   "薬価基準: ブック 3 冊（内用薬・注射薬・外用薬）。一般名処方マスタ: "
                   "ippanmeishohoumaster_250814.xlsx（令和7年8月14日適用）";
        // With only the first price-list workbook, the count falls from 4243 to 2023, and the
        // status warns that the other two kinds are missing.
        QTest::newRow("only the first price-list workbook")
            << QStringList{all.at(0), all.at(3)} << false
            << "変換しました: 2023 件（例外コード表 80 品目）。注意: 薬価基準に注射薬・外用薬があり"
               "ません。" +
                   noMore2025 +
                   "薬価基準: ブック 1 冊（内用薬）。一般名処方マスタ: "
                   "ippanmeishohoumaster_250814.xlsx（令和7年8月14日適用）";
        // A CSV price list beside the workbooks is used instead of them, and the three workbooks
        // are named as unused.
        QTest::newRow("a CSV price list beside the workbooks")
            << all << true
            << "変換しました: 4243 件（例外コード表 80 品目）。" + noMore2025 +
                   "注意: tp20250814-01_01.xlsx・tp20250814-01_02.xlsx・tp20250814-01_03.xlsx は使"
                   "っていません（CSV ファイルを使いました）。薬価基準: senkou.csv。一般名処方マス"
                   "タ: ippanmeishohoumaster_250814.xlsx（令和7年8月14日適用）";
        const QString lists2026 =
            "薬価基準: ブック 4 冊（内用薬・注射薬・外用薬・歯科用薬剤）。一般名処方マスタ: "
            "ippanmeishohoumaster_260612.xlsx（令和8年6月12日適用）。バイオ後続品マスタ: "
            "ippannmeishohoumaster_bs_260601(260520).xlsx（令和8年6月1日適用）。削除リスト: "
            "ippannmeishohou_sakujo_260326.xlsx（令和8年3月26日、このリストの名前 372 件）";
        QTest::newRow("the lists of 2026")
            << all2026 << false
            << "変換しました: 4224 件（例外コード表 67 品目）。" + noSelection + lists2026;
        QTest::newRow("the lists of 2026 with the 選定療養 list")
            << all2026 + QStringList{"published-2026/" + selectionWorkbook2026} << false
            << "変換しました: 4224 件（例外コード表 67 品目）。" + lists2026 +
                   "。選定療養: 001684477.xlsx（令和8年6月1日から、対象 762 件）";
        // An older master beside the 2026 one is named as unused, and the status names the newer
        // one.
        QTest::newRow("the lists of 2026 and the master of 2025")
            << all2026 + all.mid(3) << false
            << "変換しました: 4224 件（例外コード表 67 品目）。" + noSelection +
                   "注意: ippanmeishohoumaster_250814.xlsx は使っていません（同じマスタの新しい日付"
                   "のブックを使いました）。" +
                   lists2026;
    }

    void completedStatus()
    {
        QFETCH(QStringList, workbooks);
        QFETCH(bool, csvProducts);
        QFETCH(QString, status);
        TestDataFolder folder;
        for (const QString &path : workbooks)
            folder.write(path.section('/', 1), sampleFile(path));
        if (csvProducts)
            folder.write(DataFiles::productList, joinedPublishedPriceList());
        MainWindow window(folder.dataFolder());
        window.show();
        QCOMPARE(pressConvert(window), QStringList());
        QCOMPARE(statusOf(window), status);
        // The tooltip repeats the whole status, which may be too long to show in the bar.
        QCOMPARE(window.statusBar()->toolTip(), status);
        // The second space-separated field of the status is the count. For "変換しました: 4243 件…",
        // section(' ', 1, 1) is "4243", so nextRow must be 4243.
        QCOMPARE(MainWindowProbe(window).nextRow(), status.section(' ', 1, 1).toInt());
    }

    // Every other ending keeps the list and the table, and says which file
    // is at fault.
    void failureIsTold_data()
    {
        // broken is either a file to remove or a keyword for a content fault; status holds %1 for
        // that file's native path.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("status");
        const QString missing =
            "%1 "
            "がなく、その一覧のブック（.xlsx）もデータフォルダにありません。一覧は変わっていません";
        const QString notRegular = "（通常のファイルではありません）。一覧は変わっていません";
        QTest::newRow("product list missing") << DataFiles::productList << missing;
        QTest::newRow("generic-name list missing") << DataFiles::genericNameList << missing;
        QTest::newRow("exception list a folder")
            << DataFiles::exceptionList << "%1 を開けません" + notRegular;
        QTest::newRow("display list a folder")
            << DataFiles::displayList << "%1 に書き込めません" + notRegular;
        QTest::newRow("no drug in the product list")
            << "header only"
            << "%1 から薬剤を読み取れません。一覧は変わっていません";
        QTest::newRow("generic-name list empty")
            << "empty master"
            << "%1 から先発品の一般名が1つも見つかりません。一般名処方マスタの本体のシートか確かめ"
               "てください。一覧は変わっていません";
        QTest::newRow("exception list empty")
            << "empty exceptions"
            << "%1 に例外コードが1つもありません。一般名処方マスタの例外コード品目対照表か確かめて"
               "ください。一覧は変わっていません";
        QTest::newRow("generic-name list in another encoding")
            << "shift_jis master"
            << "%1 の文字コードが違います（文字コード UTF-8 で読めない文字があります）。システムの"
               "文字コードで保存し直してください。一覧は変わっていません";
    }

    // A first, good run fills the table, so that the failing run can be shown to leave it as it
    // was.
    void failureIsTold()
    {
        QFETCH(QString, broken);
        QFETCH(QString, status);

        TestDataFolder folder;
        folder.writeRealLists();
        MainWindow window(folder.dataFolder());
        pressConvert(window);
        MainWindowProbe state(window);
        const QStringList rowsBefore = tableRows(state.model(), 3000);
        // For the keywords the path is set below to the file they spoil.
        QString path = native(folder, broken);
        if (broken == "header only") {
            path = native(folder, DataFiles::productList);
            folder.write(DataFiles::productList, productHeaderLine);
        } else if (broken == "empty master") {
            path = native(folder, DataFiles::genericNameList);
            folder.write(DataFiles::genericNameList, QByteArray());
        } else if (broken == "empty exceptions") {
            path = native(folder, DataFiles::exceptionList);
            folder.write(DataFiles::exceptionList, QByteArray());
        } else if (broken == "shift_jis master") {
            path = native(folder, DataFiles::genericNameList);
            // The sample master is encoded again as Shift_JIS; the status names UTF-8 as the
            // encoding it cannot be read in.
            folder.write(DataFiles::genericNameList, shiftJis()->fromUnicode(QString::fromUtf8(
                                                         sampleFile(DataFiles::genericNameList))));
        } else {
            // A folder created under the removed file's name makes opening or writing it fail as a
            // file that is not regular, rather than as a missing one.
            folder.remove(broken);
            if (broken == DataFiles::displayList || broken == DataFiles::exceptionList)
                QVERIFY(QDir(folder.path(".")).mkdir(broken));
        }

        pressConvert(window);
        QCOMPARE(statusOf(window), status.arg(path));
        // A failed run must keep every row, and the row limit, of the table from the first run.
        QCOMPARE(tableRows(state.model(), 3000), rowsBefore);
        QCOMPARE(state.rowLimit(), 3000);
    }
};

QTEST_MAIN(TestConvertButton)
#include "tst_convertbutton.moc"
