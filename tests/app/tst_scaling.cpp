#include "app/displayscaling.h"
#include "app/mainwindow.h"
#include "app/screenfit.h"
#include "data/datafiles.h"
#include "data/listrecord.h"
#include "support/testdatafolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <QtTest>

namespace
{
// The scaling the display is set to for this run: 1.5 for 150 %.
qreal expectedScale()
{
    const QByteArray scale = qgetenv("IPPAN_EXPECTED_SCALE");
    return scale.isEmpty() ? 1.0 : scale.toDouble();
}

// Whether a text in `widget`'s font fits its width, `margins` kept free.
bool fits(const QWidget *widget, const QString &text, int margins)
{
    return widget->fontMetrics().horizontalAdvance(text) + margins <= widget->width();
}
} // namespace

// The window at the display's scaling, as the program makes it: its fixed
// layout grows with the scaling and every text stays whole.
class TestScaling : public QObject
{
    Q_OBJECT

    const DataFolder noData{QStringLiteral("/nonexistent-ravo-folder")};

private slots:
    void windowGrowsWithTheScaling()
    {
        MainWindow window(noData);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(584, 681));
        QCOMPARE(window.windowHandle()->devicePixelRatio(), expectedScale());
    }

    void nothingIsCut()
    {
        MainWindow window(noData);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int buttonMargins = 2 * window.style()->pixelMetric(QStyle::PM_ButtonMargin);
        for (const QPushButton *button : window.findChildren<QPushButton *>())
            QVERIFY2(fits(button, button->text(), buttonMargins), qPrintable(button->text()));
        const auto *hint = window.findChild<QLabel *>("label_2");
        QVERIFY(fits(hint, hint->text(), 0));
        // The status bar and its find field whole below the keyboard's last row.
        const QWidget *lastRow = window.findChild<QPushButton *>("pushButton_51");
        const QStatusBar *statusBar = window.statusBar();
        QVERIFY(statusBar->geometry().top() >= lastRow->mapTo(&window, QPoint(0, 40)).y());
        QVERIFY(statusBar->geometry().bottom() < window.height());
        const auto *field = window.findChild<QLineEdit *>("findField");
        QVERIFY(field->geometry().bottom() < statusBar->height());
        QVERIFY(fits(field, field->placeholderText(), 8));
    }

    // The list's date and size read whole in the status bar, the age
    // warning beside them, at the display's scaling.
    void listStatusIsWhole()
    {
        TestDataFolder folder;
        const QByteArray list = "ベンザリン錠５,【般】ニトラゼパム錠５ｍｇ\n";
        ListRecord record;
        record.masterDate = "令和8年12月31日適用"; // the widest date there is
        record.converted = QDateTime(QDate(2027, 1, 5), QTime(9, 30));
        folder.write(DataFiles::displayList, list.repeated(9999));
        folder.write(DataFiles::listRecord, listRecordText(record, list.repeated(9999)));
        const QDateTime later(QDate(2028, 1, 5), QTime(9, 30));
        MainWindow window(folder.dataFolder(), [later] { return later; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *label = window.findChild<QLabel *>("listStatus");
        QCOMPARE(label->text(), QString("R8.12.31版・9,999件・半年以上前の版です"));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                     label->contentsRect().width(),
                 qPrintable(QString("%1 wide in %2")
                                .arg(label->fontMetrics().horizontalAdvance(label->text()))
                                .arg(label->contentsRect().width())));
    }

    // What the table gives up on a screen too small for the window; all
    // sizes in the screen's own pixels.
    void screenFit_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        const QSize frame(16, 39);
        QTest::newRow("100 %, room to spare") << QSize(584, 681) << QSize(1920, 1040) << 0 << 0;
        QTest::newRow("100 %, exactly the room") << QSize(584, 681) << QSize(600, 720) << 0 << 0;
        QTest::newRow("150 % on 1024 x 768") << QSize(876, 1022) << QSize(1024, 768) << 293 << 0;
        QTest::newRow("150 % on a 1080p laptop")
            << QSize(876, 1022) << QSize(1920, 1032) << 29 << 0;
        QTest::newRow("narrower than the window") << QSize(584, 681) << QSize(590, 1000) << 0 << 10;
        QTest::newRow("a tiny screen: the table keeps some rows")
            << QSize(584, 681) << QSize(300, 200) << 321 << 280;
    }

    void screenFit()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, room);
        QFETCH(int, height);
        QFETCH(int, width);
        const QSize table = window == QSize(584, 681) ? QSize(561, 421) : QSize(841, 631);
        const ScreenFit fit = ::screenFit(window, QSize(16, 39), room, table);
        QCOMPARE(fit.height, height);
        QCOMPARE(fit.width, width);
    }

    // On the screen the window opens on, with its scaling, every key, the
    // "変換" button and the status bar lie whole in the room the screen
    // leaves; where there is room, the window is as its form gives it.
    void everyKeyIsInReach()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("the offscreen platform's screen is a stand-in that no one sees");
        MainWindow window(noData);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QString("window %1,%2 %3x%4 in %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
        QList<QWidget *> inReach{window.statusBar()};
        for (QPushButton *button : window.findChildren<QPushButton *>())
            inReach.append(button);
        for (const QWidget *widget : inReach) {
            const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            QVERIFY2(room.contains(global), qPrintable(widget->objectName()));
            QVERIFY2(
                window.rect().contains(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())),
                qPrintable(widget->objectName()));
        }
        if (room.height() >= 681 + frame.height() - window.height())
            QCOMPARE(window.size(), QSize(584, 681));
    }
};

int main(int argc, char *argv[])
{
    enableDisplayScaling();
    QApplication application(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
