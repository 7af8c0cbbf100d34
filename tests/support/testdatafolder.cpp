/*
 * Sets up on-disk test fixtures. TestDataFolder owns a QTemporaryDir and writes sample and fixture
 * bytes into it. Its put method replaces a file's place with a pipe, folder, link, failing read or
 * sparse file. A shape the platform cannot make returns a reason for the test to skip with, while
 * any failure to build what it can make stops the run through qFatal. The free functions assemble
 * expected bytes and pick the Shift_JIS codec.
 */
#include "support/testdatafolder.h"

#include "data/datafiles.h"
#include "data/textdecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QStringList>
#include <QTextCodec>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace
{
const char *const publishedWorkbooks[] = {"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx",
                                          "tp20250814-01_03.xlsx",
                                          "ippanmeishohoumaster_250814.xlsx"};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    // A missing sample or fixture stops the run instead of reading as empty.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A FIFO at `target`; why not where the platform has none.
std::optional<QString> makeNamedPipe(const QString &target)
{
#ifdef Q_OS_UNIX
    // Mode 0600 lets only the test's user open the pipe; no writer is started, so opening it for
    // reading waits for one.
    if (::mkfifo(QFile::encodeName(target).constData(), 0600) != 0)
        qFatal("cannot make a named pipe %s", qPrintable(target));
    return std::nullopt;
#else
    Q_UNUSED(target)
    return QStringLiteral("this platform has no named pipes in its file system");
#endif
}
} // namespace

FileHolder::FileHolder(const QString &path)
{
    // The helper is looked for beside the test executable and is given the path with native
    // separators.
    holder.start(QCoreApplication::applicationDirPath() + "/hold_open.exe",
                 {QDir::toNativeSeparators(path)});
    // The holder counts as ready once it writes output within 30 seconds; otherwise the process's
    // error string becomes the failure.
    if (!holder.waitForReadyRead(30000))
        why = holder.errorString();
}

FileHolder::~FileHolder()
{
    // The helper's standard input is closed before its exit is awaited for up to 30 seconds.
    holder.closeWriteChannel();
    holder.waitForFinished(30000);
}

std::optional<QString> makeUnreadable(const QString &path)
{
    // Leaves only the owner's write permission, then probes with a real open, since the bits alone
    // do not show whether this user can still read.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        return QStringLiteral("the test's user reads a file without read permission here (root "
                              "does; Windows has no such permission)");
    return std::nullopt;
}

bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

const QByteArray productHeaderLine = "h,1,2,3,4,5,6,7,8,9,10\n";

QTextCodec *shiftJis()
{
    QTextCodec *system = QTextCodec::codecForLocale();
    // The locale's codec is used only when encodingName reports it as Shift_JIS (CP932); otherwise
    // Qt's Shift_JIS is asked for by name.
    if (encodingName(system) == QLatin1String("Shift_JIS (CP932)"))
        return system;
    return QTextCodec::codecForName("Shift_JIS");
}

DataFolder TestDataFolder::dataFolder(QTextCodec *codec) const
{
    // A null codec means UTF-8.
    return DataFolder(dir.path(), codec ? codec : QTextCodec::codecForName("UTF-8"));
}

QString TestDataFolder::path(const QString &fileName) const
{
    return dir.filePath(fileName);
}

void TestDataFolder::write(const QString &fileName, const QByteArray &bytes) const
{
    QFile file(path(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path(fileName)));
}

QByteArray TestDataFolder::read(const QString &fileName) const
{
    QFile file(path(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestDataFolder::remove(const QString &fileName) const
{
    // Removes a file or link, then tries removing an empty folder of that name, so one call clears
    // whatever put left; failures of either are ignored.
    QFile::remove(path(fileName));
    QDir(dir.path()).rmdir(fileName);
}

QStringList TestDataFolder::files() const
{
    // Folders are left out, while hidden files count.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

std::optional<QString> TestDataFolder::put(const QString &fileName, FileShape shape,
                                           const QByteArray &head, qint64 sparseBytes) const
{
    // Whatever held the place before is removed, so each shape starts from an empty place.
    remove(fileName);
    const QString target = path(fileName);
    switch (shape) {
    case FileShape::Missing:
        return std::nullopt;
    case FileShape::NamedPipe:
        return makeNamedPipe(target);
    case FileShape::Directory:
        if (!QDir(dir.path()).mkdir(fileName))
            qFatal("cannot make a folder %s", qPrintable(target));
        return std::nullopt;
    case FileShape::LinkLoop:
    case FileShape::DanglingLink:
        if (onWindows()) // QFile::link makes shortcuts (.lnk) there
            return QStringLiteral("this platform's links are shortcuts, not symbolic links");
        // LinkLoop points the link at its own path; DanglingLink points it at nowhere.csv in the
        // same folder, which must be absent for the link to dangle.
        if (!QFile::link(shape == FileShape::LinkLoop ? target : path("nowhere.csv"), target))
            qFatal("cannot make a link %s", qPrintable(target));
        return std::nullopt;
    case FileShape::ReadError:
        if (onWindows() || !QFile::exists(QStringLiteral("/proc/self/mem")))
            return QStringLiteral("no /proc/self/mem, whose first read fails");
        if (!QFile::link(QStringLiteral("/proc/self/mem"), target))
            qFatal("cannot make a link %s", qPrintable(target));
        return std::nullopt;
    case FileShape::Sparse: {
        write(fileName, head);
        QFile file(target);
        // Resizing past the head extends the file with zero bytes up to sparseBytes; a sparseBytes
        // smaller than the head would cut the head short.
        if (!file.open(QIODevice::ReadWrite) || !file.resize(sparseBytes))
            qFatal("cannot make a sparse file %s", qPrintable(target));
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void TestDataFolder::writeRealLists(bool withExceptions) const
{
    // The product and generic-name lists are always written, and the exception list only when
    // asked, each copied byte for byte from sample/.
    for (const QString &name : {DataFiles::productList, DataFiles::genericNameList})
        write(name, sampleFile(name));
    if (withExceptions)
        write(DataFiles::exceptionList, sampleFile(DataFiles::exceptionList));
}

void TestDataFolder::writePublishedWorkbooks() const
{
    for (const char *name : publishedWorkbooks)
        write(name, sampleFile(QStringLiteral("published/") + name));
}

const QStringList priceListWorkbooks2026{"tp20260813-01_01.xlsx", "tp20260813-01_02.xlsx",
                                         "tp20260813-01_03.xlsx", "tp20260813-01_04.xlsx"};
const QString masterWorkbook2026 = QStringLiteral("ippanmeishohoumaster_260612.xlsx");
const QString biosimilarWorkbook2026 =
    QStringLiteral("ippannmeishohoumaster_bs_260601(260520).xlsx");
const QString deletionWorkbook2026 = QStringLiteral("ippannmeishohou_sakujo_260326.xlsx");
const QString selectionWorkbook2026 = QStringLiteral("001684477.xlsx");

void TestDataFolder::writePublishedWorkbooks2026(bool withSelectionList) const
{
    QStringList names = priceListWorkbooks2026;
    names << masterWorkbook2026 << biosimilarWorkbook2026 << deletionWorkbook2026;
    if (withSelectionList)
        names << selectionWorkbook2026;
    for (const QString &name : names)
        write(name, sampleFile(QStringLiteral("published-2026/") + name));
}

QByteArray linesToBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

QByteArray numberedDisplayLines(int count, const char *lineEnd)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes +=
            "brand" + QByteArray::number(100000 + i) + ",generic" + QByteArray::number(i) + lineEnd;
    return bytes;
}

QByteArray sampleFile(const QString &name)
{
    return readWhole(QStringLiteral(IPPAN_SAMPLE_DIR "/") + name);
}

QString publishedWorkbookPath(const QString &name)
{
    return QStringLiteral(IPPAN_SAMPLE_DIR "/published/") + name;
}

QByteArray fixtureFile(const QString &name)
{
    return readWhole(QStringLiteral(IPPAN_FIXTURES_DIR "/") + name);
}

QByteArray joinedPublishedPriceList()
{
    QByteArray joined;
    for (const char *part : {"01", "02", "03"}) {
        const QByteArray sheet = fixtureFile(
            QStringLiteral("published-csv/tp20250814-01_%1.csv").arg(QLatin1String(part)));
        // Later sheets drop everything up to their first line feed, which is their header line; a
        // sheet with no line feed is kept whole, since indexOf gives -1 and mid(0) is the whole
        // sheet.
        joined += joined.isEmpty() ? sheet : sheet.mid(sheet.indexOf('\n') + 1);
    }
    return joined;
}
