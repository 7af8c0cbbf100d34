// Workbook benchmark: the whole conversion from the published workbooks, in
// one process, against the floor (inflating their parts and tokenizing
// their XML once): the four of 2025-08-14, also against the same lists read
// from their CSV exports, and the eight of 2026 (the price list of
// 2026-08-13 in four, the master, its biosimilar master, its deletion list
// and the 選定療養 list). Prints medians and the peak memory.

#include "convert/conversion.h"
#include "data/datafiles.h"
#include "data/datafolder.h"
#include "support/testdatafolder.h"

#include <KZip> // declares KArchive, which its entry headers need first

#include <KArchiveDirectory>
#include <KArchiveFile>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
const QStringList workbooks2025{"tp20250814-01_01.xlsx", "tp20250814-01_02.xlsx",
                                "tp20250814-01_03.xlsx", "ippanmeishohoumaster_250814.xlsx"};

double medianMs(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The most memory the process has held, in KB.
long peakKb()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return long(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// Every XML part under xl/ inflated and tokenized once: what any reader of
// these workbooks must at least do.
qint64 inflateAndTokenize(const KArchiveDirectory *dir)
{
    qint64 tokens = 0;
    for (const QString &name : dir->entries()) {
        const KArchiveEntry *entry = dir->entry(name);
        if (entry->isDirectory()) {
            tokens += inflateAndTokenize(static_cast<const KArchiveDirectory *>(entry));
        } else if (name.endsWith(QLatin1String(".xml"))) {
            std::unique_ptr<QIODevice> device(
                static_cast<const KArchiveFile *>(entry)->createDevice());
            QXmlStreamReader xml(device.get());
            while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid)
                ++tokens;
        }
    }
    return tokens;
}

qint64 floorOnce(const TestDataFolder &folder, const QStringList &workbooks)
{
    qint64 tokens = 0;
    for (const QString &name : workbooks) {
        KZip zip(folder.path(name));
        zip.open(QIODevice::ReadOnly);
        const KArchiveEntry *xl = zip.directory()->entry(QStringLiteral("xl"));
        tokens += inflateAndTokenize(static_cast<const KArchiveDirectory *>(xl));
    }
    return tokens;
}

// 変換 from the workbooks in `folder` against the floor; the whole run's
// median, or a negative number where the run fails.
double benchWorkbooks(const char *what, const TestDataFolder &folder, const QStringList &workbooks,
                      int rounds)
{
    const CheckMessage ignore = [](int, int) {};
    const DataFolder dataFolder = folder.dataFolder();
    ConversionOutcome outcome = runConversion(dataFolder, ignore);
    if (!outcome.completed()) {
        std::printf("the conversion from %s failed\n", what);
        return -1;
    }
    qint64 tokens = 0;
    const double floor = medianMs(rounds, [&] { tokens = floorOnce(folder, workbooks); });
    const double whole = medianMs(rounds, [&] { outcome = runConversion(dataFolder, ignore); });
    std::printf("変換 from %s (%d lines, median of %d)\n", what, outcome.linesWritten, rounds);
    std::printf("  floor: inflate and tokenize the XML parts once %8.1f ms (%lld tokens)\n", floor,
                static_cast<long long>(tokens));
    std::printf("  whole 変換 from the workbooks                   %8.1f ms  (%.2fx the floor)\n",
                whole, whole / floor);
    return whole;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;

    TestDataFolder fromWorkbooks;
    fromWorkbooks.writePublishedWorkbooks();
    const long before = peakKb();
    if (!runConversion(fromWorkbooks.dataFolder(), [](int, int) {}).completed())
        return 1;
    const long peak = peakKb();
    if (benchWorkbooks("the four published workbooks of 2025-08-14", fromWorkbooks, workbooks2025,
                       rounds) < 0)
        return 1;

    TestDataFolder fromCsv;
    fromCsv.write(DataFiles::productList, joinedPublishedPriceList());
    fromCsv.write(DataFiles::genericNameList,
                  fixtureFile("published-csv/ippanmeishohoumaster_250814-main.csv"));
    fromCsv.write(DataFiles::exceptionList,
                  fixtureFile("published-csv/ippanmeishohoumaster_250814-exceptions.csv"));
    const DataFolder csvFolder = fromCsv.dataFolder();
    const double csv = medianMs(rounds, [&] { runConversion(csvFolder, [](int, int) {}); });
    std::printf("  whole 変換 from their CSV exports               %8.1f ms\n", csv);
    std::printf("  peak memory: %ld MB before, %ld MB after the first workbook run\n",
                before / 1024, peak / 1024);

    TestDataFolder lists2026;
    lists2026.writePublishedWorkbooks2026(true);
    const QStringList workbooks2026 =
        priceListWorkbooks2026 + QStringList{masterWorkbook2026, biosimilarWorkbook2026,
                                             deletionWorkbook2026, selectionWorkbook2026};
    if (benchWorkbooks("the eight published workbooks of 2026 (選定療養 included)", lists2026,
                       workbooks2026, rounds) < 0)
        return 1;
    std::printf("  peak memory: %ld MB\n", peakKb() / 1024);
    return 0;
}
