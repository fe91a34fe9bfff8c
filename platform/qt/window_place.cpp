#include "platform/qt/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// What a window manager's title bar and borders take, until the window's own are known.
constexpr QMargins kAssumedFrame(4, 30, 4, 4);

bool Framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The client area of a window whose frame is to cover `frame`, within the available area.
QRect FittedClient(const QWidget* window, const QRect& frame) {
  const QRect area = AvailableArea(window, frame);
  const QMargins m = FrameMargins(window);
  if (area.isEmpty()) return frame.marginsRemoved(m);
  const QSize least = window->minimumSize().grownBy(m);
  const int w = std::max(std::min(frame.width(), area.width()), least.width());
  const int h = std::max(std::min(frame.height(), area.height()), least.height());
  // A window larger than the area even at its least keeps its title bar on the screen.
  const int x = std::max(std::min(frame.left(), area.left() + area.width() - w), area.left());
  const int y = std::max(std::min(frame.top(), area.top() + area.height() - h), area.top());
  return QRect(x, y, w, h).marginsRemoved(m);
}
}  // namespace

QRect AvailableArea(const QWidget* window, const QRect& frame) {
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen && window) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QMargins FrameMargins(const QWidget* window) {
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  if (!Framed(window)) return kAssumedFrame;
  const QRect frame = window->frameGeometry(), client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

void PlaceFrame(QWidget* window, const QRect& frame) {
  const QRect client = FittedClient(window, frame);
  if (Framed(window)) {
    if (client != window->geometry()) window->setGeometry(client);
    return;
  }
  // Not framed yet: the window manager puts the frame's corner where it is asked to, whatever
  // its title bar takes, so that the place read back at the end is the place given.
  const QMargins m = FrameMargins(window);
  if (client.size() != window->size()) window->resize(client.size());
  const QPoint corner = client.topLeft() - QPoint(m.left(), m.top());
  // A window never moved yet is moved all the same: that tells the window manager that the
  // place is the program's choice.
  if (corner != window->pos() || !window->testAttribute(Qt::WA_Moved)) window->move(corner);
}

void MoveFrameTo(QWidget* window, const QPoint& corner) {
  PlaceFrame(window, QRect(corner, window->size().grownBy(FrameMargins(window))));
}

void KeepOnScreen(QWidget* window) { MoveFrameTo(window, window->pos()); }

void CentreOver(QWidget* window, const QWidget* over) {
  QRect client(QPoint(), window->size());
  client.moveCenter(over->geometry().center());
  // Placed by its client area at every showing: the frame's place, once the window manager has
  // framed the window, would put it a title bar lower the next time.
  window->setGeometry(FittedClient(window, client.marginsAdded(FrameMargins(window))));
}
