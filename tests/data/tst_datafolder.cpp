#include "data/datafolder.h"
#include "support/testdatafolder.h"

#include <QDir>
#include <QtTest>

class TestDataFolderRules : public QObject
{
    Q_OBJECT

private slots:
    void standardPath()
    {
        QCOMPARE(DataFolder::standardPath("/srv/lists"), QString("/srv/lists"));
        const QString expected = onWindows() ? QString("c:/ravo/") : QDir::homePath() + "/ravo/";
        QCOMPARE(DataFolder::standardPath(QString()), expected);
    }

    // The workbooks by name; what is no list's workbook is passed over.
    void workbookNames()
    {
        TestDataFolder folder;
        for (const char *name : {"tp20250814-01_02.xlsx", "tp20250814-01_01.xlsx", "senkou.csv",
                                 "~$tp20250814-01_01.xlsx", "notes.xlsx.bak"})
            folder.write(name, "x");
        if (!onWindows()) // a leading dot hides a file on Unix only
            folder.write(".hidden.xlsx", "x");
        QCOMPARE(folder.dataFolder().workbookNames(),
                 (QStringList{"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx"}));
    }
};

QTEST_GUILESS_MAIN(TestDataFolderRules)
#include "tst_datafolder.moc"
