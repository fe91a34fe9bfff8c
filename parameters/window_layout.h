#pragma once
// The one placement of the windows that stand beside one another: the parameters window and its
// thumbnail, the script window and the batch window (both of which stay on top) and the effect
// list's sample. Every show, move, resize, shrink and restore of these windows asks here where
// they go, so that no window that stays on top covers another's controls where the screen
// holds both. platform/qt/window_place.h does the geometry; this file knows the windows.
#include <QPoint>
#include <QRect>

class TForm4;

namespace WindowLayout {
// The parameters window's first place, while it is built: centred on the primary screen.
void ParametersFirstPlace(TForm4* window);
// The parameters window shown or shown again: moved up where 600 pixels do not fit below its
// top, then placed as a restored one.
void ParametersShown();
// The parameters window grown back from its thumbnail to its saved place: whole on the screen,
// and beside the script window where it would come up under it.
void ParametersRestored();
// The parameters window changed width (`was`: its frame before). It stays whole on the screen;
// a script window that stood against the edge that moved stays against it on its side, and
// where it has no room beyond that edge the parameters window moves over instead; any other
// script window moves only if it is now covered.
void ParametersResized(const QRect& was);
// The window system reports one window of the pair moved: where the user moved it, the other
// follows. Places the program gave the windows (the layout's, the shrink's and the restore's
// frames), which the window system reports late, and the places it reports while it frames a
// window, are no drag; so the two never chase each other.
void ParametersMoved();
void ScriptMoved();
// The script window shown: the first time against the parameters window; later where it was
// (on the screen), beside the parameters window where it would cover it. Without the parameters
// window, beside the batch window where it would cover that; during the batch's effect choice,
// the batch window placed again for the choice.
void ScriptShown(bool first);
// The script window closed: the windows its showing moved go back where they stood before,
// unless they have moved since.
void ScriptClosed();
// The end of a script run: the parameters window against the script window's right where the
// screen has room, else its left, and the narrow arrangement where neither side has.
void ScriptRunEnded();
// The batch's effect choice, before the parameters window is shown for it: the parameters
// window placed as its showing places it (beside the script window where it would come up
// under it), then the batch window against its left (its right where the screen has no room
// there; beside the pair where either would cover the script window; the parameters window
// moved over where neither side has), at its own height, else at the screen's top or bottom
// edge where that keeps it clear of the script window. The batch window never covers the
// parameters window; where the screen cannot hold the three apart, it overlaps the script window
// as little as the screen allows, never wholly over or under it.
void BatchChoice();
// The batch window shown: the first time over the main window, later where it was left, on the
// screen; beside the script window where it would cover it.
void BatchShown(bool first);
// The texts of a language were applied to every window: widths changed, so the pair is placed
// again by its rule where the two now overlap.
void LanguageApplied();
// Where the parameters window's thumbnail goes (its corner): 11 pixels right of and `below`
// pixels below the main window's corner, or beside the script window where that covers the
// place.
QPoint ThumbnailCorner(int below = 112);
// One frame of the shrink or the restore: the parameters window's client area at `frame`. The
// window system reports these places late; they are no drag.
void ThumbnailFrame(const QRect& frame);
// The main window changed its size or place: the thumbnail goes with it.
void ThumbnailFollowsMain();
// Where the effect sample goes for a pointer at height `y`: beside the open list on its right,
// or on its left where the screen's edge would cut it; whole on the screen.
QPoint SamplePlace(int y);
}  // namespace WindowLayout
