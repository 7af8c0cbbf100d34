#include "app/drugtableview.h"
#include "app/mainwindow.h"
#include "data/datafiles.h"
#include "data/listrecord.h"
#include "support/mainwindowprobe.h"
#include "support/testdatafolder.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolTip>
#include <QtTest>

namespace
{
const QByteArray demoList =
    "ネルボン錠５ｍｇ,【般】ニトラゼパム錠５ｍｇ\n"
    "アダラートＣＲ錠１０ｍｇ,【般】ニフェジピン徐放錠１０ｍｇ（２４時間持続）\n";

// The record a run of 変換 on the lists of 2025-08-14 leaves beside the
// demo list: ネルボン錠５ｍｇ may be prescribed up to 2026-03-31.
ListRecord demoRecord()
{
    ListRecord record;
    record.converted = QDateTime(QDate(2026, 12, 11), QTime(9, 30), Qt::OffsetFromUTC, 9 * 3600);
    record.masterDate = "令和7年8月14日適用";
    record.transitionalUntil.insert(1, QDate(2026, 3, 31));
    return record;
}

// The tooltip `view` shows over the cell at `index`, or nothing.
QString toolTipOf(QTableView *view, const QModelIndex &index)
{
    QToolTip::hideText(); // it goes after a moment
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a tooltip that stays)");
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The window on a folder, on the day `today`.
struct Shown {
    explicit Shown(const QDate &today, bool withRecord = true)
    {
        folder.write(DataFiles::displayList, demoList);
        if (withRecord)
            folder.write(DataFiles::listRecord, listRecordText(demoRecord(), demoList));
        const QDateTime now(today, QTime(10, 0));
        window = std::make_unique<MainWindow>(folder.dataFolder(), [now] { return now; });
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        view = window->findChild<QTableView *>("tableView");
    }

    QString listText() const { return window->findChild<QLabel *>("listStatus")->text(); }
    QString message() const { return window->statusBar()->currentMessage(); }

    // The row of `brand`, in the view's order.
    QModelIndex cell(const QString &brand, int column) const
    {
        QStandardItemModel *model = MainWindowProbe(*window).model();
        const QList<QStandardItem *> found = model->findItems(brand);
        return found.isEmpty() ? QModelIndex() : model->index(found.first()->row(), column);
    }

    void click(const QModelIndex &index) const
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // The tooltip the cell shows, or nothing.
    QString toolTip(const QModelIndex &index) const { return toolTipOf(view, index); }

    TestDataFolder folder;
    std::unique_ptr<MainWindow> window;
    QTableView *view = nullptr;
    bool exposed = false;
};

const QString recorded = "2 件・一般名処方マスタ 令和7年8月14日適用（2026年12月11日 変換）";
const QString outOfDate = "半年以上前の一覧です。新しい一覧を「変換」してください。";

// Real lines of the list the lists of 2026 make, with what their record
// says of their names.
const QByteArray list2026 =
    "チモプトールＸＥ点眼液０．２５％,【般】チモロール点眼液０．２５％（持続性）\n"
    "アルファロールカプセル０．２５μｇ,【般】アルファカルシドールカプセル０．２５μｇ\n"
    "ゾレア皮下注７５ｍｇシリンジ,【般】オマリズマブ注射用シリンジ７５ｍｇ\n"
    "レンドルミン錠０．２５ｍｇ,【般】ブロチゾラム錠０．２５ｍｇ\n"
    "ユーロジン散１％,後発なし\n"
    "ルネスタ錠１ｍｇ,【般】エスゾピクロン錠１ｍｇ\n";
const QString timololNote =
    "先発品はチモプトールＸＥ点眼液０．２５％／リズモンＴＧ点眼液０．２５％（持続性"
    "製剤の代替調剤のため例外コードに変更）";

ListRecord record2026()
{
    ListRecord record;
    record.converted = QDateTime(QDate(2026, 12, 11), QTime(9, 30), Qt::OffsetFromUTC, 9 * 3600);
    record.masterDate = "令和8年6月12日適用";
    record.biosimilarDate = "令和8年6月1日適用";
    record.deletionDate = "令和8年3月26日";
    record.names.insert(1, {NameSource::Master, "加算1,2", timololNote});
    record.names.insert(2, {NameSource::Master, "加算1", ""});
    record.names.insert(3, {NameSource::Biosimilar, "加算1,2", ""});
    record.names.insert(4, {NameSource::Deletion, "", ""});
    record.names.insert(6, {NameSource::Master, "加算1,2", ""});
    record.selectionSource = "001684477.xlsx";
    record.selectionFrom = QDate(2026, 6, 1);
    record.selections.insert(6, {"7.55", "9.1", "１ｍｇ１錠"});
    return record;
}
} // namespace

class TestListStatus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().size() <= 1); } // a tooltip may stay

    // At start-up the status bar says which list is shown, and that it is
    // old when its master's date is more than six months before the day.
    void startupSaysWhichList_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("withRecord");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("no record: the names only") << QDate(2026, 12, 11) << false << "2件"
                                                   << "2 件";
        QTest::newRow("six months after the master's date")
            << QDate(2026, 2, 14) << true << "R7.8.14版・2件" << recorded;
        QTest::newRow("a day more") << QDate(2026, 2, 15) << true
                                    << "R7.8.14版・2件・半年以上前の版です" << outOfDate + recorded;
    }

    void startupSaysWhichList()
    {
        QFETCH(QDate, today);
        QFETCH(bool, withRecord);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        const Shown shown(today, withRecord);
        QVERIFY(shown.exposed);
        QCOMPARE(shown.listText(), text);
        QCOMPARE(shown.window->findChild<QLabel *>("listStatus")->toolTip(), toolTip);
        QCOMPARE(shown.message(), QString()); // no run's message to read yet
    }

    // What the master says of a generic name, in the cell's tooltip and in
    // the copy message; a name of the deletion list carries a mark in the
    // table. What is copied is the name alone.
    void namesTellTheirMaster_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("badge");
        QTest::newRow("加算1・2, with the master's note")
            << "チモプトールＸＥ点眼液０．２５％"
            << "一般名処方加算対象: 加算1・2\n備考: " + timololNote << "";
        QTest::newRow("加算1 only") << "アルファロールカプセル０．２５μｇ"
                                    << "一般名処方加算対象: 加算1のみ"
                                    << "";
        QTest::newRow("the biosimilar master's")
            << "ゾレア皮下注７５ｍｇシリンジ"
            << "一般名処方マスタ（バイオ後続品）の名前\n一般名処方加算対象: 加算1・2"
            << "";
        QTest::newRow("the deletion list's")
            << "レンドルミン錠０．２５ｍｇ"
            << "一般名処方加算の対象外（令和8年3月26日 マスタから削除）"
            << "削除";
        QTest::newRow("no name") << "ユーロジン散１％"
                                 << ""
                                 << "";
    }

    void namesTellTheirMaster()
    {
        QFETCH(QString, brand);
        QFETCH(QString, said);
        QFETCH(QString, badge);
        TestDataFolder folder;
        folder.write(DataFiles::displayList, list2026);
        folder.write(DataFiles::listRecord, listRecordText(record2026(), list2026));
        const QDateTime now(QDate(2026, 12, 11), QTime(10, 0));
        MainWindow window(folder.dataFolder(), [now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChild<QLabel *>("listStatus")->text(), QString("R8.6.12版・6件"));

        QStandardItemModel *model = MainWindowProbe(window).model();
        const QModelIndex generic = model->index(model->findItems(brand).first()->row(), 1);
        QCOMPARE(generic.data(DrugTableView::badgeRole).toString(), badge);
        auto *view = window.findChild<QTableView *>("tableView");
        view->setColumnWidth(1, 600); // the tooltip says no more than the master's words
        QCOMPARE(toolTipOf(view, generic), said);
        const QPoint at = view->visualRect(generic).center();

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        const QString name = generic.data().toString();
        QCOMPARE(QGuiApplication::clipboard()->text(), name);
        const QString told = said.isEmpty() ? QString() : "。" + QString(said).replace('\n', "。");
        QCOMPARE(window.statusBar()->currentMessage(), "コピーしました: " + name + told);
    }

    // A copy says what went to the clipboard for a few seconds; then the
    // list's text is back.
    void copyIsTold()
    {
        const Shown shown(QDate(2026, 2, 1));
        QVERIFY(shown.exposed);
        const QString generic = "【般】ニフェジピン徐放錠１０ｍｇ（２４時間持続）";
        shown.click(shown.cell("アダラートＣＲ錠１０ｍｇ", 1));
        QCOMPARE(QGuiApplication::clipboard()->text(), generic);
        QCOMPARE(shown.message(), "コピーしました: " + generic);
        QTRY_COMPARE_WITH_TIMEOUT(shown.message(), QString(), 8000);
        QVERIFY(shown.window->findChild<QLabel *>("listStatus")->isVisible());
        QCOMPARE(shown.listText(), QString("R7.8.14版・2件"));
    }

    // A brand whose listing ends says so in its tooltip and when copied, up
    // to its last day and after it; the text copied is the name alone.
    void transitionalBrand_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("said");
        QTest::newRow("on its last day") << QDate(2026, 3, 31) << "経過措置: 令和8年3月31日まで";
        QTest::newRow("the day after") << QDate(2026, 4, 1) << "経過措置期限切れ（令和8年3月31日）";
    }

    void transitionalBrand()
    {
        QFETCH(QDate, today);
        QFETCH(QString, said);
        const Shown shown(today);
        QVERIFY(shown.exposed);
        const QModelIndex brand = shown.cell("ネルボン錠５ｍｇ", 0);
        QCOMPARE(shown.toolTip(brand), said);
        shown.click(brand);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ネルボン錠５ｍｇ"));
        QCOMPARE(shown.message(), "コピーしました: ネルボン錠５ｍｇ。" + said);
        shown.click(shown.cell("ネルボン錠５ｍｇ", 1));
        QCOMPARE(shown.message(), QString("コピーしました: 【般】ニトラゼパム錠５ｍｇ"));
    }

    // The published lists of 2025-08-14: "変換" records the run, and the
    // next day's start says which list it is, how old, and which brands'
    // listing has ended.
    void recordOfARunIsToldTheNextDay()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks();
        const QDateTime converted(QDate(2026, 12, 11), QTime(9, 30));
        {
            MainWindow window(folder.dataFolder(), [converted] { return converted; });
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(
                window.findChild<QLabel *>("listStatus")->text(),
                QString("一覧（ippan.csv）がありません。一覧を作るには「変換」を押してください"));
            QTest::mouseClick(window.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
            QVERIFY(window.statusBar()->currentMessage().startsWith("変換しました: 4243 件"));
            QCOMPARE(window.findChild<QLabel *>("listStatus")->text(),
                     QString("R7.8.14版・4,243件・半年以上前の版です"));
        }
        const QDateTime nextDay = converted.addDays(1);
        MainWindow window(folder.dataFolder(), [nextDay] { return nextDay; });
        QCOMPARE(window.findChild<QLabel *>("listStatus")->text(),
                 QString("R7.8.14版・4,243件・半年以上前の版です"));
        QCOMPARE(window.findChild<QLabel *>("listStatus")->toolTip(),
                 outOfDate +
                     "4,243 件・一般名処方マスタ 令和7年8月14日適用（2026年12月11日 変換）");
        QStandardItemModel *model = MainWindowProbe(window).model();
        const QList<QStandardItem *> nerubon = model->findItems("ネルボン錠５ｍｇ");
        QCOMPARE(nerubon.size(), 1);
        QCOMPARE(nerubon.first()->data(DrugTableView::transitionalRole).toDate(),
                 QDate(2026, 3, 31));
        int transitional = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            transitional += model->index(row, 0).data(DrugTableView::transitionalRole).isValid();
        QCOMPARE(transitional, 75);
    }

    // A brand on the 選定療養 list carries a mark in the table; its tooltip
    // and a copy's message say what a patient pays for choosing it, per
    // unit and before tax, from the list's date; a brand not on it says
    // nothing of it.
    void selectedBrandsTellTheirCharge_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("told");
        QTest::newRow("in force")
            << "ルネスタ錠１ｍｇ" << QDate(2026, 6, 1)
            << "選定療養の対象（令和8年6月1日から）\n先発品を選ぶと １ｍｇ１錠"
               "あたり 7.55円（税抜）\n後発品の最高価格 9.1円"
            << "選定療養 7.55円/１ｍｇ１錠（税抜）";
        QTest::newRow("a list in force from a later day")
            << "ルネスタ錠１ｍｇ" << QDate(2027, 4, 1)
            << "選定療養の対象（令和9年4月1日から）\n先発品を選ぶと １ｍｇ１錠あたり 7.55円（税抜）"
               "\n後発品の最高価格 9.1円"
            << "選定療養 7.55円/１ｍｇ１錠（税抜、令和9年4月1日から）";
        QTest::newRow("not on it") << "レンドルミン錠０．２５ｍｇ" << QDate(2026, 6, 1) << ""
                                   << "";
    }

    void selectedBrandsTellTheirCharge()
    {
        QFETCH(QString, brand);
        QFETCH(QDate, from);
        QFETCH(QString, said);
        QFETCH(QString, told);
        TestDataFolder folder;
        ListRecord record = record2026();
        record.selectionFrom = from;
        folder.write(DataFiles::displayList, list2026);
        folder.write(DataFiles::listRecord, listRecordText(record, list2026));
        const QDateTime now(QDate(2026, 12, 11), QTime(10, 0));
        MainWindow window(folder.dataFolder(), [now] { return now; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.findChild<QLabel *>("listStatus")
                    ->toolTip()
                    .contains("選定療養 " +
                              QString(from.year() == 2026 ? "令和8年6月1日" : "令和9年4月1日") +
                              "から"));

        QStandardItemModel *model = MainWindowProbe(window).model();
        const QModelIndex cell = model->index(model->findItems(brand).first()->row(), 0);
        QCOMPARE(cell.data(DrugTableView::badgeRole).toString(), said.isEmpty() ? "" : "選定");
        auto *view = window.findChild<QTableView *>("tableView");
        view->setColumnWidth(0, 400); // the tooltip says no more than the list's words
        QCOMPARE(toolTipOf(view, cell), said);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QCOMPARE(QGuiApplication::clipboard()->text(), brand);
        QCOMPARE(window.statusBar()->currentMessage(),
                 "コピーしました: " + brand + (told.isEmpty() ? QString() : "。" + told));
    }

    // The lists of 2026: "変換" marks the names the deletion list gives, and
    // the next start shows the marks, every master's date and the list's
    // date and size.
    void marksOfARunOn2026ListsAtTheNextStart()
    {
        TestDataFolder folder;
        folder.writePublishedWorkbooks2026(true);
        const QDateTime converted(QDate(2026, 12, 11), QTime(9, 30));
        {
            MainWindow window(folder.dataFolder(), [converted] { return converted; });
            QTest::mouseClick(window.findChild<QPushButton *>("pushButton"), Qt::LeftButton);
            QVERIFY(window.statusBar()->currentMessage().startsWith("変換しました: 4224 件"));
        }
        // The next start reads the record only: the workbooks may go.
        for (const QString &name : QDir(folder.path(".")).entryList({"*.xlsx"}))
            folder.remove(name);
        const QDateTime nextDay = converted.addDays(1);
        MainWindow window(folder.dataFolder(), [nextDay] { return nextDay; });
        const auto *label = window.findChild<QLabel *>("listStatus");
        QCOMPARE(label->text(), QString("R8.6.12版・4,224件"));
        QCOMPARE(
            label->toolTip(),
            QString("4,224 件・一般名処方マスタ 令和8年6月12日適用・バイオ後続品マスタ 令和8年6"
                    "月1日適用・削除リスト 令和8年3月26日・選定療養 令和8年6月1日から（2026年"
                    "12月11日 変換）"));
        QStandardItemModel *model = MainWindowProbe(window).model();
        int marked = 0, biosimilar = 0, selected = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            selected += model->index(row, 0).data(DrugTableView::badgeRole).toString() == "選定";
            const QStringList notes =
                model->index(row, 1).data(DrugTableView::notesRole).toStringList();
            marked += model->index(row, 1).data(DrugTableView::badgeRole).toString() == "削除";
            biosimilar += notes.contains("一般名処方マスタ（バイオ後続品）の名前");
        }
        QCOMPARE(marked, 372);
        QCOMPARE(selected, 762);
        QCOMPARE(biosimilar, 24);
        const QStandardItem *lendormin = model->findItems("レンドルミン錠０．２５ｍｇ").first();
        QCOMPARE(model->index(lendormin->row(), 1).data().toString(),
                 QString("【般】ブロチゾラム錠０．２５ｍｇ"));
        QCOMPARE(model->index(lendormin->row(), 1).data(DrugTableView::notesRole),
                 QVariant(QStringList{"一般名処方加算の対象外（令和8年3月26日 マスタから削除）"}));
    }

    // A name its column cuts shows whole in its tooltip; one that fits has
    // none.
    void cutNamesShowWhole()
    {
        const Shown shown(QDate(2026, 2, 1));
        QVERIFY(shown.exposed);
        const QModelIndex cut = shown.cell("アダラートＣＲ錠１０ｍｇ", 1);
        QCOMPARE(shown.toolTip(cut), QString("【般】ニフェジピン徐放錠１０ｍｇ（２４時間持続）"));
        QCOMPARE(shown.toolTip(shown.cell("アダラートＣＲ錠１０ｍｇ", 0)), QString());
        shown.view->setColumnWidth(1, 600);
        QCOMPARE(shown.toolTip(cut), QString());
    }
};

QTEST_MAIN(TestListStatus)
#include "tst_liststatus.moc"
