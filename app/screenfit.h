#pragma once

#include <QSize>

class QMainWindow;
class QWidget;

// The window's layout is fixed, and at 125 % or 150 % display scaling it
// can be taller than a small screen. Where it would not fit the room the
// screen leaves (its taskbar apart), the table gives up height (it
// scrolls) and width, and what lies below it (the index keyboard) moves up
// with the status bar, so that every key, the "変換" button and the status
// bar stay whole and in reach. On a screen with room nothing changes.

// How much the table gives up.
struct ScreenFit {
    int height = 0; // the table's loss of height, and how far the keyboard moves up
    int width = 0;  // the table's loss of width, and how far the "変換" button moves left

    bool isNeeded() const { return height > 0 || width > 0; }
};

// What a window of `window` size, with `frame` more for its title bar and
// borders, gives up to fit `room`, all in the same pixels; the table,
// of `table` size, keeps at least a few rows and half its width.
ScreenFit screenFit(QSize window, QSize frame, QSize room, QSize table);

// Fits `window`, whose central widget holds `table` and the widgets below
// it, to the screen it opens on, as it is first shown. Platforms without a
// screen that is seen (offscreen, minimal) are left alone.
void fitToScreenWhenShown(QMainWindow *window, QWidget *table);
