#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The sheets of the generic-name prescription masters (一般名処方マスタ) as
// they are published and as saved as CSV, read by their header words and
// not by fixed columns: in 2026 the ministry publishes three masters whose
// layouts differ, the master itself, a second one for biosimilars (バイオ
// 後続品) and the list of names taken out of the master (削除リスト). Each
// has a names sheet; the first two have an exception sheet
// (例外コード品目対照表) too, which maps products' full codes to names.
namespace MasterSheets
{
enum class Kind { Master, Biosimilar, Deletion };

// Where a sheet's cells are, counted from 0.
struct Layout {
    int headerRow = -1;   // -1 where the sheet has no header row: fixed columns
    int code = 1;         // 一般名コード
    int name = 2;         // 一般名処方の標準的な記載
    int addition = -1;    // 一般名処方加算対象
    int note = -1;        // 備考
    int productCode = -1; // 薬価基準収載医薬品コード, on an exception sheet
    // Without a header, a record is one of seven cells or more.
    int fewestCells = 0;

    bool isExceptionSheet() const { return productCode >= 0; }
    int firstRecord() const { return headerRow + 1; }
};

// The layout of a names or exception sheet: its header is the row, within
// its first ones (see SheetHeader), that holds both 一般名コード and
// 一般名処方の標準的な記載; none where no row does.
std::optional<Layout> findLayout(const QVector<QStringList> &rows);
// The same for a sheet saved as CSV, from its records.
std::optional<Layout> findLayout(const QStringList &records);

// The fixed layouts of a sheet saved without its header rows, as older
// CSV files are: names in cells 2 and 3 of records of seven cells or more;
// on an exception sheet the product code in cell 6.
Layout headerlessNames();
Layout headerlessExceptions();

// The rows above a sheet's header: its title and its date.
QVector<QStringList> titleRows(const QVector<QStringList> &rows, const Layout &layout);

// Which master a names sheet belongs to: what its title rows say (バイオ,
// 削除), or failing them its file name (_bs_, sakujo), or else the master
// itself.
Kind kindOf(const QVector<QStringList> &titleRows, const QString &fileName);

// The date the title rows give, as they write it ("令和8年6月12日適用",
// "令和8年3月26日"); empty where they give none.
QString titleDate(const QVector<QStringList> &titleRows);
} // namespace MasterSheets
