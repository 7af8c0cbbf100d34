/*
 * Paints the drug table's cells and builds their tooltips. A cell without a badge is painted by
 * the default delegate; a cell with one has its background drawn across the whole cell, its text
 * drawn in the room left of the badge, and the badge drawn last. badgeRect and textOption are used
 * by both paint and toolTip, so whether a name counts as cut is judged on the same narrowed
 * rectangle it is drawn in. The injected clock supplies the date by which a transitional brand's
 * tooltip is worded.
 */
#include "app/drugitemdelegate.h"

#include "app/drugtableview.h"
#include "app/liststatus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace
{
// Space inside the badge at each side of its word; badgeGap separates the badge from the cell's
// right edge and the text from the badge.
constexpr int badgePadding = 3;
constexpr int badgeGap = 2;

const QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// Where a cell's badge goes: at the right end of its rectangle, as wide as
// its word; an empty rectangle for a cell without one.
QRect badgeRect(const QStyleOptionViewItem &option, const QString &badge)
{
    if (badge.isEmpty())
        return QRect();
    // E.g. a word 24 px wide gives a 30 px badge; in a cell whose right() is 199 (inclusive, hence
    // the +1) it spans 168 to 197, and its height is limited to two pixels less than the cell's
    // and centred.
    const int width = option.fontMetrics.horizontalAdvance(badge) + 2 * badgePadding;
    const int height = qMin(option.rect.height() - 2, option.fontMetrics.height() + 2);
    return QRect(option.rect.right() - badgeGap - width + 1,
                 option.rect.top() + (option.rect.height() - height) / 2, width, height);
}

// The cell's option with the room its text has: its rectangle less the
// badge.
QStyleOptionViewItem textOption(const QStyleOptionViewItem &option, const QRect &badge)
{
    QStyleOptionViewItem text = option;
    if (!badge.isEmpty())
        text.rect.setRight(badge.left() - badgeGap);
    return text;
}

// Whether the cell's text is wider than the space its cell gives it.
bool isCut(const QStyleOptionViewItem &option)
{
    const QStyle *style = styleOf(option);
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The style keeps a margin at each side of the text.
    const int margins =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1);
    return option.fontMetrics.horizontalAdvance(option.text) > textRect.width() - margins;
}

void drawBadge(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect,
               const QString &badge)
{
    // Saved and restored so the pen, brush and antialiasing do not leak into later cells.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = option.palette.color(QPalette::Text);
    painter->setPen(QPen(ink, 1));
    painter->setBrush(option.palette.color(QPalette::Base));
    // The half-pixel inset puts the one-pixel outline on whole pixels instead of blurring it
    // across two.
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->setPen(ink);
    painter->drawText(rect, Qt::AlignCenter, badge);
    painter->restore();
}
} // namespace

DrugItemDelegate::DrugItemDelegate(std::function<QDateTime()> clock, QObject *parent)
    : QStyledItemDelegate(parent), clock(std::move(clock))
{
}

void DrugItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QString badge = index.data(DrugTableView::badgeRole).toString();
    if (badge.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QRect badgeAt = badgeRect(cell, badge);
    // The background and the selection over the whole cell, the text in
    // the room the badge leaves.
    QStyleOptionViewItem background = cell;
    // The first pass draws only background and selection over the whole cell, badge area included.
    background.text.clear();
    styleOf(cell)->drawControl(QStyle::CE_ItemViewItem, &background, painter, cell.widget);
    QStyleOptionViewItem text = textOption(cell, badgeAt);
    // The second pass must not repaint the background or selection over the first; with the
    // selected state cleared, the highlighted text colour is set by hand.
    text.backgroundBrush = Qt::NoBrush;
    text.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (cell.state & QStyle::State_Selected)
        text.palette.setColor(QPalette::Text, cell.palette.color(QPalette::HighlightedText));
    styleOf(cell)->drawControl(QStyle::CE_ItemViewItem, &text, painter, cell.widget);
    drawBadge(painter, cell, badgeAt, badge);
}

QString DrugItemDelegate::toolTip(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyleOptionViewItem text =
        textOption(cell, badgeRect(cell, index.data(DrugTableView::badgeRole).toString()));
    QStringList lines;
    // An empty cell or one whose text fits shows no name line.
    if (!cell.text.isEmpty() && isCut(text))
        lines.append(cell.text);
    const QDate until = index.data(DrugTableView::transitionalRole).toDate();
    if (until.isValid())
        lines.append(transitionalStatus(until, clock().date()));
    lines += index.data(DrugTableView::notesRole).toStringList();
    return lines.join(QLatin1Char('\n'));
}

bool DrugItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = toolTip(option, index);
    // An empty tip hides any tooltip still showing; returning true keeps the base class from
    // showing its own, and passing the cell's rectangle hides the tip once the mouse leaves that
    // cell.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}
