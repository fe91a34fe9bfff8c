#pragma once
// Window titles shown whole. A window manager shortens a title that does not fit the window's
// title bar ("Resize sou…image"), so a window is made wide enough for its own.
#include <QString>

class QWidget;

// The width a window needs for its title bar to show `title` whole: the title in a bold font,
// as window managers draw it, centred clear of the bar's icon and buttons.
int TitleBarWidth(const QString& title);

// Makes `window` as wide as its title needs, and never narrower than it was made: a window
// widened for a long title comes back to its own width once its title is shorter again. Its
// controls move with the growth so that they stay centred.
void MakeRoomForTitle(QWidget* window);
