#pragma once
// Where top-level windows go: inside the screen area the desktop leaves free (its panels
// excluded), frame and title bar included. Windows are placed by their client area, which the
// window manager puts back at the same place at every showing.
#include <QMargins>
#include <QRect>
#include <optional>

class QWidget;

// The available area of the screen that holds the middle of `frame` (the window's own screen,
// or the primary one, when none does).
QRect AvailableArea(const QWidget* window, const QRect& frame);
// The window's frame margins: as measured once the window manager has framed the window;
// before that, those of another framed window of the program, or a title bar and thin borders.
QMargins FrameMargins(const QWidget* window);
// The window manager has put its frame (title bar and borders) around the window: the window
// system reports one, not smaller than the window.
bool Framed(const QWidget* window);
// The window has a title bar that the window manager has not yet put around it, as it has
// around the program's other shown windows: it was just shown, or just got its title bar back.
bool AwaitingFrame(const QWidget* window);
// The size of the window's frame, also before the window manager has framed it.
QSize FrameSize(const QWidget* window);
// Where the window's frame is, also before the window manager has framed it: where the program
// put it then. A window placed before it is framed goes where and as it was put once it is
// framed (the window manager may frame it at an older place and size).
QRect FrameRect(const QWidget* window);
// The window's client area at `client`, as given (not fitted to the screen).
void PlaceClient(QWidget* window, const QRect& client);
// Places the window so that its frame covers `frame` as far as the available area allows:
// moved inside it, and made smaller (never below its minimum size) where it is larger.
void PlaceFrame(QWidget* window, const QRect& frame);
// The window moved so that its frame's corner is at `corner` (where QWidget::move puts it), then,
// as PlaceFrame does, kept whole in the available area.
void MoveFrameTo(QWidget* window, const QPoint& corner);
// The window moved (and made smaller if it must) so that its whole frame lies in the available
// area; nothing while the window manager has not framed it.
void KeepOnScreen(QWidget* window);
// The window's client area centred over that of `over`, then kept on screen.
void CentreOver(QWidget* window, const QWidget* over);

enum class Side { Left, Right };
// On an area too narrow for the two side by side: the side of the leader the follower goes on,
// and how far the two may overlap there without one hiding what must stay in reach on the
// other. The pair then starts at the area's left edge, overlapping by no more than needed and
// allowed; what still does not fit runs off the area's right edge.
struct Narrow {
  Side side;
  int overlap;
};
// `follower` placed against `side` of `leader`, at the same top, then kept on screen. Where
// the available area has no room for it on that side it goes on the other side; where it has
// room on neither but is wide enough for both, the leader moves over just enough to make room.
// So the two end side by side, neither covering the other, and both whole on the screen
// wherever the screen can hold them; where it cannot, as `narrow` says (without it, the
// follower is only kept on the screen). With `keepTop` the follower keeps its own top.
void PlaceBeside(QWidget* follower, QWidget* leader, Side side, const std::optional<Narrow>& narrow = {},
                 bool keepTop = false);
// True when the two windows' frames overlap.
bool FramesOverlap(const QWidget* a, const QWidget* b);
