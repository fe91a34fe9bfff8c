#include "platform/qt/window_place.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
// What a window manager's title bar and borders take, until the window's own are known.
constexpr QMargins kAssumedFrame(4, 30, 4, 4);

// The frame the window system reports around the window: none before the window manager has
// framed it, nor the passing frames it reports while it puts one around (a frame smaller than
// the window). Asked of the native window, which learns its frame when the window manager sets
// it: Qt renews the widget's own record of the frame only when the window's place changes, and
// a window framed where it was asked to be keeps none.
QMargins ReportedMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!handle || !handle->handle() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  const QMargins m = handle->frameMargins();
  if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
  return m;
}

// Once a window has its native window, moving it places its client area; before, the position
// is the frame's corner, which the window manager honours when it maps the window.
bool PlacedByClient(const QWidget* window) {
  return Framed(window) || window->testAttribute(Qt::WA_WState_Created);
}

// The frame's corner the program gave each window that the window manager had not framed yet,
// and the position the window then had. Until it is framed, Qt's position of a window names
// its frame's corner where it was given before the native window existed and its client
// area's where it was given after, and what the window system reports meanwhile are passing
// places: only the corner given says where the frame will be.
struct GivenFrame {
  QPoint corner;
  QSize size;
  QPoint at;
};
QHash<const QWidget*, GivenFrame> givenFrames;

void Forget(QWidget* window);
void PlaceAsGiven(QWidget* window, bool reported);

// Watches the windows whose frame is awaited, for the window system's reports.
class FrameWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
      PlaceAsGiven(static_cast<QWidget*>(watched), e->spontaneous());
    return false;
  }
  void Gone(QObject* window) { givenFrames.remove(static_cast<QWidget*>(window)); }
};

FrameWatch& Watch() {
  static FrameWatch* watch = new FrameWatch;
  return *watch;
}

void Forget(QWidget* window) {
  if (givenFrames.remove(window)) window->removeEventFilter(&Watch());
}

// `window` was placed with its frame's corner at `corner`: where the window manager has not
// framed it yet, the corner and the window's size are kept until it has.
void Remember(QWidget* window, const QPoint& corner) {
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint) || Framed(window)) {
    Forget(window);
    return;
  }
  if (!givenFrames.contains(window)) {
    window->installEventFilter(&Watch());
    QObject::connect(window, &QObject::destroyed, &Watch(), &FrameWatch::Gone, Qt::UniqueConnection);
  }
  givenFrames.insert(window, {corner, window->size(), window->pos()});
}

// A report of a window whose frame was awaited (`reported`: by the window system). Once the
// window manager has framed it, the window goes where its frame was given, at the size it was
// given: a window manager frames a window at the place and size it had when shown, which may
// be older than the program gave since, or at the corner of its client area. A move by the
// program itself to another place gives up the corner given.
void PlaceAsGiven(QWidget* window, bool reported) {
  const auto it = givenFrames.constFind(window);
  if (it == givenFrames.constEnd()) return;
  if (!reported && window->pos() != it->at) {
    Forget(window);
    return;
  }
  if (!Framed(window)) return;
  const GivenFrame given = *it;
  Forget(window);
  const QMargins m = ReportedMargins(window);
  const QRect client(given.corner + QPoint(m.left(), m.top()), given.size);
  if (client != window->geometry()) window->setGeometry(client);
}

// The client area of a window whose frame is to cover `frame`, within the available area; with
// `leftAsGiven`, only its height and top are fitted.
QRect FittedClient(const QWidget* window, const QRect& frame, bool leftAsGiven = false) {
  const QRect area = AvailableArea(window, frame);
  const QMargins m = FrameMargins(window);
  if (area.isEmpty()) return frame.marginsRemoved(m);
  const QSize least = window->minimumSize().grownBy(m);
  const int w = leftAsGiven ? frame.width() : std::max(std::min(frame.width(), area.width()), least.width());
  const int h = std::max(std::min(frame.height(), area.height()), least.height());
  // A window larger than the area even at its least keeps its title bar on the screen.
  const int x = leftAsGiven ? frame.left() : std::max(std::min(frame.left(), area.left() + area.width() - w), area.left());
  const int y = std::max(std::min(frame.top(), area.top() + area.height() - h), area.top());
  return QRect(x, y, w, h).marginsRemoved(m);
}

void PlaceFitted(QWidget* window, const QRect& client) {
  if (PlacedByClient(window)) {
    PlaceClient(window, client);
    return;
  }
  // No native window yet: the window manager puts the frame's corner where it is asked to,
  // whatever its title bar takes, so that the place read back at the end is the place given.
  const QMargins m = FrameMargins(window);
  const QPoint corner = client.topLeft() - QPoint(m.left(), m.top());
  window->resize(client.size());
  window->move(corner);
  Remember(window, corner);
}
}  // namespace

QRect AvailableArea(const QWidget* window, const QRect& frame) {
  QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (!screen && window) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

bool Framed(const QWidget* window) { return !ReportedMargins(window).isNull(); }

namespace {
// Another shown window of the program that the window manager has framed.
const QWidget* FramedOther(const QWidget* window) {
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint) &&
        Framed(other))
      return other;
  return nullptr;
}
}  // namespace

bool AwaitingFrame(const QWidget* window) {
  return !window->windowFlags().testFlag(Qt::FramelessWindowHint) && !Framed(window) && FramedOther(window);
}

QMargins FrameMargins(const QWidget* window) {
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  if (Framed(window)) return ReportedMargins(window);
  // Not framed yet: the window manager frames it as it framed the program's other windows.
  if (const QWidget* other = FramedOther(window)) return ReportedMargins(other);
  return kAssumedFrame;
}

QSize FrameSize(const QWidget* window) { return window->size().grownBy(FrameMargins(window)); }

void PlaceFrame(QWidget* window, const QRect& frame) { PlaceFitted(window, FittedClient(window, frame)); }

void MoveFrameTo(QWidget* window, const QPoint& corner) {
  PlaceFrame(window, QRect(corner, FrameSize(window)));
}

void KeepOnScreen(QWidget* window) {
  // Until the window manager has framed the window its position may name the frame's corner or
  // the client area's: there is nothing sure to correct.
  if (!Framed(window)) return;
  PlaceFrame(window, FrameRect(window));
}

void CentreOver(QWidget* window, const QWidget* over) {
  QRect client(QPoint(), window->size());
  client.moveCenter(over->geometry().center());
  // Placed by its client area at every showing: the frame's place, once the window manager has
  // framed the window, would put it a title bar lower the next time.
  PlaceClient(window, FittedClient(window, client.marginsAdded(FrameMargins(window))));
}

void PlaceClient(QWidget* window, const QRect& client) {
  const QMargins m = FrameMargins(window);
  if (client != window->geometry()) window->setGeometry(client);
  Remember(window, client.topLeft() - QPoint(m.left(), m.top()));
}

QRect FrameRect(const QWidget* window) {
  QPoint corner = window->pos();
  if (Framed(window)) {
    const QMargins m = ReportedMargins(window);
    corner = window->geometry().topLeft() - QPoint(m.left(), m.top());
  } else if (const auto it = givenFrames.constFind(window); it != givenFrames.constEnd() && it->at == corner) {
    corner = it->corner;
  }
  return QRect(corner, FrameSize(window));
}

bool FramesOverlap(const QWidget* a, const QWidget* b) { return FrameRect(a).intersects(FrameRect(b)); }

void PlaceBeside(QWidget* follower, QWidget* leader, Side side, const std::optional<Narrow>& narrow, bool keepTop) {
  QRect lead = FrameRect(leader);
  const int width = FrameSize(follower).width();
  const QRect area = AvailableArea(leader, lead);
  // Room for the follower on each side of the leader, within the area.
  const int roomLeft = lead.left() - area.left(), roomRight = area.right() - lead.right();
  const bool fitsLeft = roomLeft >= width, fitsRight = roomRight >= width;
  if (side == Side::Left ? !fitsLeft : !fitsRight) {
    if (side == Side::Left ? fitsRight : fitsLeft) {
      side = side == Side::Left ? Side::Right : Side::Left;
    } else if (!area.isEmpty() && area.width() >= lead.width() + width) {
      side = roomLeft >= roomRight ? Side::Left : Side::Right;
      MoveFrameTo(leader, QPoint(side == Side::Left ? area.left() + width : area.right() + 1 - width - lead.width(),
                                 lead.top()));
      lead = FrameRect(leader);
    } else if (narrow && !area.isEmpty()) {
      // The pair cannot stand side by side: it starts at the area's left edge and overlaps by
      // what it must, up to what it may; the rest runs off the right edge, never the left.
      // The follower takes the leader's top as the leader ends, kept whole on the screen.
      const int overlap = std::max(0, std::min(lead.width() + width - area.width(), narrow->overlap));
      const auto place = [](QWidget* w, int left, int top) {
        PlaceFitted(w, FittedClient(w, QRect(QPoint(left, top), FrameSize(w)), true));
      };
      const bool leaderFirst = narrow->side == Side::Right;
      place(leader, leaderFirst ? area.left() : area.left() + width - overlap, lead.top());
      place(follower, leaderFirst ? area.left() + lead.width() - overlap : area.left(), FrameRect(leader).top());
      return;
    } else {
      side = roomLeft >= roomRight ? Side::Left : Side::Right;
    }
  }
  MoveFrameTo(follower, QPoint(side == Side::Left ? lead.left() - width : lead.right() + 1,
                               keepTop ? FrameRect(follower).top() : lead.top()));
}
