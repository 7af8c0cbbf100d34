#include "app/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace
{
// The table keeps at least this much, so that it still shows some rows.
constexpr int smallestTableHeight = 100;

bool hasSeenScreens()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void applyFit(QMainWindow *window, QSize size, QWidget *table, const ScreenFit &fit,
              const QRect &room)
{
    const int tableBottom = table->geometry().bottom();
    const int tableMiddle = table->x() + table->width() / 2;
    for (QWidget *child :
         window->centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == table)
            continue;
        if (child->y() > tableBottom)
            child->move(child->x(), child->y() - fit.height);
        else if (child->geometry().bottom() < table->y() && child->x() > tableMiddle)
            child->move(child->x() - fit.width, child->y()); // the "変換" button
    }
    table->resize(table->width() - fit.width, table->height() - fit.height);
    window->resize(size.width() - fit.width, size.height() - fit.height);
    // The whole frame in the room, its top at the room's top.
    const QSize frame = window->frameGeometry().size();
    window->move(room.left() + qMax(0, (room.width() - frame.width()) / 2), room.top());
}

// Fits the window once, when it is first shown: its frame is known then,
// and nothing is on the screen yet.
class FitOnFirstShow : public QObject
{
public:
    // The window as its form made it: the system may have held it to the
    // screen already by the time it is shown.
    FitOnFirstShow(QMainWindow *window, QWidget *table)
        : QObject(window), window(window), size(window->size()), table(table)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Show) {
            window->removeEventFilter(this);
            fit();
            deleteLater();
        }
        return false;
    }

private:
    void fit()
    {
        const QWindow *handle = window->windowHandle();
        const QScreen *screen = handle ? handle->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QMargins margins = handle ? handle->frameMargins() : QMargins();
        const QRect room = screen->availableGeometry();
        const ScreenFit fit = screenFit(
            size, QSize(margins.left() + margins.right(), margins.top() + margins.bottom()),
            room.size(), table->size());
        if (fit.isNeeded())
            applyFit(window, size, table, fit, room);
    }

    QMainWindow *window;
    QSize size;
    QWidget *table;
};
} // namespace

ScreenFit screenFit(QSize window, QSize frame, QSize room, QSize table)
{
    ScreenFit fit;
    const QSize whole = window + frame;
    fit.height = qBound(0, whole.height() - room.height(), table.height() - smallestTableHeight);
    fit.width = qBound(0, whole.width() - room.width(), table.width() / 2);
    return fit;
}

void fitToScreenWhenShown(QMainWindow *window, QWidget *table)
{
    if (hasSeenScreens())
        new FitOnFirstShow(window, table);
}
