#pragma once

#include <QStringList>
#include <QVector>

#include <optional>

// Finding a list's header row among a sheet's rows, as the masters and the
// 選定療養 list are read: by the words of its cells, not by fixed columns.
namespace SheetHeader
{
// Title and date rows stand above a header: it is looked for in a sheet's
// first rows only.
constexpr int rowsSearched = 10;

// The column of the first cell that, trimmed, `matches`; -1 where none does.
template <typename Match> int columnWhere(const QStringList &cells, Match matches)
{
    for (int i = 0; i < cells.size(); ++i)
        if (matches(cells.at(i).trimmed()))
            return i;
    return -1;
}

// What `layoutOf(cells, row)` makes of the first of the first rows that it
// takes for a header; none where no row is one.
template <typename Layout, typename LayoutOf>
std::optional<Layout> find(const QVector<QStringList> &rows, LayoutOf layoutOf)
{
    for (int row = 0; row < qMin(rowsSearched, int(rows.size())); ++row)
        if (std::optional<Layout> layout = layoutOf(rows.at(row), row))
            return layout;
    return std::nullopt;
}
} // namespace SheetHeader
