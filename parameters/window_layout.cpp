#include "parameters/window_layout.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "app/main_window.h"
#include "parameters/effect_thumbnail_window.h"
#include "parameters/parameters_window.h"
#include "platform/qt/window_place.h"
#include "tools/batch_window.h"
#include "tools/script_window.h"

namespace WindowLayout {
namespace {
// Where the program put a window of the pair (its client area's corner), oldest first, as far as
// the window system may still report it: it delivers its reports of a placement, and of every
// frame of the shrink and the restore, after the program has moved on.
struct Given {
  std::deque<QPoint> places;
  void Add(const QPoint& at) {
    if (!places.empty() && places.back() == at) return;
    places.push_back(at);
    // Reports come in order and soon: only the last few hundred places can still come back.
    if (places.size() > 512) places.pop_front();
  }
} givenParams, givenScript;

Given& GivenTo(const QWidget* w) { return w == Form4 ? givenParams : givenScript; }

void RememberPlaces() {
  if (Form4) givenParams.Add(Form4->geometry().topLeft());
  if (Form14) givenScript.Add(Form14->geometry().topLeft());
}

// While the layout places windows, their move handlers leave them be: a placement is no drag.
int placing = 0;
struct Placing {
  Placing() { ++placing; }
  ~Placing() {
    if (--placing == 0) RememberPlaces();
  }
  Placing(const Placing&) = delete;
  Placing& operator=(const Placing&) = delete;
};

// The window system reports `w` at a place: true when the user moved it there. Not a place the
// program gave it (reported late), not a frame of the shrink or the restore, not the thumbnail,
// and not a place reported while the window manager puts the title bar around the window (it
// reports passing places then). Which window is active plays no part: the window manager's
// drag takes the keyboard, and the activation may come after the drag's report.
bool UsersMove(QWidget* w) {
  Given& given = GivenTo(w);
  const QPoint at = w->geometry().topLeft();
  if (placing || (w == Form4 && (Form4->Morphing() || Form4->Panel1->isVisible()))) {
    given.Add(at);
    return false;
  }
  // A hidden window's move is the program's, reported when it shows.
  if (!w->isVisible() || AwaitingFrame(w)) return false;
  const auto it = std::find(given.places.begin(), given.places.end(), at);
  if (it != given.places.end()) {
    // Everything the program gave before this place has been reported already.
    given.places.erase(given.places.begin(), it);
    return false;
  }
  // The user moved it: nothing the program gave before can be reported after this.
  given.places.clear();
  return true;
}

// What the parameters window gave up on its left, widened, for a script window that had no
// room beyond its right edge, and where that left it.
struct MadeRoom {
  int shift = 0;
  QPoint at;
} madeRoom;

bool PairShown() { return Form4 && Form14 && Form4->isVisible() && Form14->isVisible(); }

// The script window lies right of the parameters window (its frame `params`).
bool ScriptOnRight(const QRect& params) { return FrameRect(Form14).center().x() > params.center().x(); }

// The two stand side by side at the same top: what the window system reports of a placement
// made here (it may come after the placement) is no drag that the other window must follow.
bool Docked() {
  const QRect params = FrameRect(Form4), script = FrameRect(Form14);
  return params.top() == script.top() && (script.right() + 1 == params.left() || params.right() + 1 == script.left());
}

// The script window against the parameters window's left (`onRight`: its right), or the other
// side as the screen has room; the parameters window against the script window's right, or its
// left. On a screen too narrow for both, the parameters window at the left edge and the script
// window reaching over it only right of what must stay in reach.
void PlaceScriptBeside(bool onRight = false) {
  const Placing guard;
  if (!Form4 || !Form14) return;
  PlaceBeside(Form14, Form4, onRight ? Side::Right : Side::Left, Narrow{Side::Right, Form4->ScriptOverlap()});
}

void PlaceParametersBesideScript() {
  const Placing guard;
  if (!Form4 || !Form14) return;
  PlaceBeside(Form4, Form14, Side::Right, Narrow{Side::Left, Form4->ScriptOverlap()});
}

bool Shown(const QWidget* w) { return w && w->isVisible(); }

// The parameters window where its showing puts it (`showing`: moved up where 600 pixels do not
// fit below its top) or its restore: whole on the screen, and beside the script window, which
// stays on top, where it would come up under it.
void PlaceParameters(bool showing) {
  if (showing) {
    if (QScreen* s = Form4->screen()) {
      const int screenHeight = s->geometry().height();
      const QRect frame = FrameRect(Form4);
      if (screenHeight < frame.top() + 600) MoveFrameTo(Form4, QPoint(frame.left(), std::max(0, screenHeight - 600)));
    }
  }
  KeepOnScreen(Form4);
  if (Shown(Form14) && FramesOverlap(Form4, Form14)) PlaceParametersBesideScript();
}

// The script and batch windows both stay on top: `placed`, just shown, goes beside `other`
// where it would cover it or come up under it, on the side where most of it already lies, at
// its own height.
void KeepApart(QWidget* placed, QWidget* other) {
  if (!Shown(placed) || !Shown(other) || !FramesOverlap(placed, other)) return;
  const bool left = FrameRect(placed).center().x() < FrameRect(other).center().x();
  PlaceBeside(placed, other, left ? Side::Left : Side::Right, {}, true);
}

// The batch window for the effect choice, the parameters window placed: against its left, else
// its right, at its own height, else at the screen's top or bottom edge; beside the pair where
// there it would cover the script window. It never covers the parameters window. Where the screen
// cannot hold the three apart, it overlaps the script window as little as the screen allows, and
// never lies wholly within the script window's frame: the two both stay on top, and the one in
// front would hide the other whole.
void PlaceBatchForChoice() {
  const QRect params = FrameRect(Form4);
  const QRect area = AvailableArea(Form4, params);
  const QSize size = FrameSize(Form2);
  const int bottom = area.bottom() + 1 - size.height();
  const int tops[] = {std::max(area.top(), std::min(FrameRect(Form2).top(), bottom)), area.top(), bottom};
  const bool script = Shown(Form14);
  const QRect scriptFrame = script ? FrameRect(Form14) : QRect();
  const QRect pair = script ? params.united(scriptFrame) : params;
  const int lefts[] = {params.left() - size.width(), params.right() + 1, pair.left() - size.width(), pair.right() + 1,
                       area.left(), area.right() + 1 - size.width()};
  const auto allowed = [&](const QRect& at) { return area.contains(at) && !at.intersects(params); };
  for (const int top : tops)
    for (const int left : std::span(lefts).first(4)) {
      const QRect at(QPoint(left, top), size);
      if (allowed(at) && !at.intersects(scriptFrame)) {
        MoveFrameTo(Form2, at.topLeft());
        return;
      }
    }
  std::optional<QRect> best;
  long long least = 0;
  if (script)
    for (const int top : tops)
      for (const int left : lefts) {
        const QRect at(QPoint(left, top), size);
        if (!allowed(at) || scriptFrame.contains(at) || at.contains(scriptFrame)) continue;
        const QRect covered = at.intersected(scriptFrame);
        const long long coveredArea = 1LL * covered.width() * covered.height();
        if (!best || coveredArea < least) {
          best = at;
          least = coveredArea;
        }
      }
  if (best) {
    MoveFrameTo(Form2, best->topLeft());
    return;
  }
  // No room on either side: the parameters window moves over, and the script window, which
  // must not come over it, goes beside it again.
  PlaceBeside(Form2, Form4, Side::Left, {}, true);
  if (script && FramesOverlap(Form4, Form14)) PlaceScriptBeside();
}

// The batch's effect choice is under way: the parameters window is shown only for it while the
// batch window is up.
bool Choosing() { return Shown(Form4) && Shown(Form2); }

// Windows the script window's showing moved (the parameters window making room beside it, the
// batch window keeping clear of it during the effect choice): where each stood before, and where
// the showing left it. The script window closed, each goes back where it stood, unless it has
// moved since.
struct MovedForScript {
  QPointer<QWidget> window;
  QPoint from, to;
};
std::vector<MovedForScript> movedForScript;

void NoteMovedForScript(QWidget* w, const QPoint& was) {
  const QPoint now = FrameRect(w).topLeft();
  if (now == was) return;
  const auto it = std::find_if(movedForScript.begin(), movedForScript.end(),
                               [w](const MovedForScript& m) { return m.window == w; });
  if (it == movedForScript.end()) movedForScript.push_back({w, was, now});
  // Moved again by a later showing: back, it still goes where it stood before the first.
  else if (it->to == was) it->to = now;
  else *it = {w, was, now};
}
}  // namespace

void ParametersFirstPlace(TForm4* window) {
  const Placing guard;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect d = s->availableGeometry();
    MoveFrameTo(window, QPoint(d.width() / 2 - window->width() / 2, d.height() / 2 - window->height() / 2));
  }
}

void ParametersShown() {
  const Placing guard;
  if (!Form4) return;
  PlaceParameters(true);
}

void ParametersRestored() {
  const Placing guard;
  if (!Form4) return;
  PlaceParameters(false);
}

void ParametersResized(const QRect& was) {
  const Placing guard;
  if (!Form4) return;
  KeepOnScreen(Form4);
  if (!PairShown()) return;
  const QRect script = FrameRect(Form14), now = FrameRect(Form4);
  const bool onRight = ScriptOnRight(was);
  // Only the right edge moves, unless the window had to move to stay on the screen: a script
  // window that stood against the edge that moved (or, on a narrow screen, over it) keeps to
  // its side.
  const bool stood = script.intersects(was.adjusted(-1, 0, 1, 0)) && (onRight || now.topLeft() != was.topLeft());
  if (!stood && !FramesOverlap(Form4, Form14)) return;
  if (stood && onRight) {
    const QRect area = AvailableArea(Form4, now);
    const int grew = now.width() - was.width();
    const int left = script.left() - now.width();
    // Widened, with no room for the script window beyond the edge that moved: the script window
    // stays, and this window makes room on its left, where the screen holds the two side by side.
    if (grew > 0 && area.right() - now.right() < script.width() && area.width() >= now.width() + script.width() &&
        left >= area.left()) {
      MoveFrameTo(Form4, QPoint(left, now.top()));
      madeRoom = {now.left() - FrameRect(Form4).left(), FrameRect(Form4).topLeft()};
      return;
    }
    // Narrowed where it made room: it takes the room back, and the two have their old places.
    if (grew < 0 && madeRoom.shift > 0 && now.topLeft() == madeRoom.at) {
      MoveFrameTo(Form4, now.topLeft() + QPoint(std::min(madeRoom.shift, -grew), 0));
      madeRoom = {};
      if (Docked()) return;
    }
  }
  madeRoom = {};
  PlaceScriptBeside(onRight);
}

void ParametersMoved() {
  if (!Form4 || !UsersMove(Form4) || !Form14 || !Form14->isVisible() || Docked()) return;
  PlaceScriptBeside();
}

void ScriptMoved() {
  if (!Form14 || !UsersMove(Form14) || !Form4 || !Form4->isVisible() || Docked()) return;
  PlaceParametersBesideScript();
}

void ScriptShown(bool first) {
  const Placing guard;
  if (!Form4 || !Form14) return;
  const QPoint paramsWas = FrameRect(Form4).topLeft();
  const QPoint batchWas = Form2 ? FrameRect(Form2).topLeft() : QPoint();
  if (first) {
    PlaceScriptBeside();
  } else {
    KeepOnScreen(Form14);
    if (Form4->isVisible() && FramesOverlap(Form14, Form4)) PlaceScriptBeside();
  }
  // Without the parameters window (the batch window up), it is the batch window it keeps clear of;
  // during the batch's effect choice the batch window goes clear of the pair again.
  if (!Form4->isVisible()) KeepApart(Form14, Form2);
  else if (Choosing()) PlaceBatchForChoice();
  NoteMovedForScript(Form4, paramsWas);
  if (Form2) NoteMovedForScript(Form2, batchWas);
}

void ScriptClosed() {
  const Placing guard;
  for (const MovedForScript& moved : movedForScript)
    if (moved.window && FrameRect(moved.window).topLeft() == moved.to) MoveFrameTo(moved.window, moved.from);
  movedForScript.clear();
}

void ScriptRunEnded() {
  const Placing guard;
  if (!Form4) return;
  if (Form14 && Form14->isVisible()) PlaceParametersBesideScript();
  else KeepOnScreen(Form4);
}

void BatchChoice() {
  const Placing guard;
  if (!Form4 || !Form2) return;
  // The parameters window comes back where the user left it, as its showing will place it.
  PlaceParameters(true);
  PlaceBatchForChoice();
}

void BatchShown(bool first) {
  const Placing guard;
  if (!Form2) return;
  if (first && Form1) CentreOver(Form2, Form1);
  else KeepOnScreen(Form2);
  KeepApart(Form2, Form14);
}

void LanguageApplied() {
  const Placing guard;
  if (!PairShown() || !FramesOverlap(Form4, Form14)) return;
  PlaceScriptBeside(ScriptOnRight(FrameRect(Form4)));
}

QPoint ThumbnailCorner(int below) {
  if (!Form1) return {};
  const QRect main = Form1->geometry();
  QRect thumb(main.left() + 11, main.top() + below, 80, 80);
  if (!Form14 || !Form14->isVisible()) return thumb.topLeft();
  const QRect script = FrameRect(Form14);
  if (!script.intersects(thumb)) return thumb.topLeft();
  // The script window stays on top: the thumbnail goes beside it, at the same height, on its
  // right, or its left where the screen would cut it there.
  const QRect area = AvailableArea(Form14, script);
  const QRect right = thumb.translated(script.right() + 1 + 11 - thumb.left(), 0);
  const QRect left = thumb.translated(script.left() - 11 - 80 - thumb.left(), 0);
  thumb = area.contains(right) || !area.contains(left) ? right : left;
  thumb.moveLeft(std::max(area.left(), std::min(thumb.left(), area.right() + 1 - thumb.width())));
  thumb.moveTop(std::max(area.top(), std::min(thumb.top(), area.bottom() + 1 - thumb.height())));
  return thumb.topLeft();
}

void ThumbnailFrame(const QRect& frame) {
  if (!Form4) return;
  PlaceClient(Form4, frame);
  givenParams.Add(Form4->geometry().topLeft());
}

void ThumbnailFollowsMain() {
  const Placing guard;
  if (!Form4 || Form4->Panel1->isHidden() || Form4->width() >= 100 || !Form4->Shrunk) return;
  PlaceClient(Form4, QRect(ThumbnailCorner(106), Form4->size()));
}

QPoint SamplePlace(int y) {
  if (!Form4 || !Form16) return {};
  const TEffectList* list = Form4->ListBox1;
  const QSize size = Form16->size();
  QRect right(QPoint(Form4->x() + list->x() + list->width() + 10, y - size.height() / 2), size);
  const QRect area = AvailableArea(Form4, FrameRect(Form4));
  right.moveTop(std::max(area.top(), std::min(right.top(), area.bottom() + 1 - size.height())));
  const QRect left = right.translated(list->mapToGlobal(QPoint()).x() - 10 - size.width() - right.left(), 0);
  if (area.contains(right) || !area.contains(left)) {
    right.moveLeft(std::max(area.left(), std::min(right.left(), area.right() + 1 - size.width())));
    return right.topLeft();
  }
  return left.topLeft();
}
}  // namespace WindowLayout
