#pragma once
// The three ways an effect is run, shared by the main window, the parameters window's live
// preview and the command-line render tool, so that none of them can drift from the others.
// Everything reads and writes the program's state through the engine host.
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// How the main window goes on after an effect method.
enum class MethodEnd {
  Finalize,      // run the frame and text step, then clear Busy
  SkipFinalize,  // the method failed and restored the panes itself; skip the frame step
  NothingDrawn,  // stopped before anything was drawn: the earlier result goes back, unrecorded
};

// Where a patch drawn on the photo's part lies in a drawing larger than the photo: the
// drawing's box (Width x Height), the part's top-left corner in the box's pixels and the
// drawing's pixels to one of the photo's across and down. `Replay`: the drawing is the
// high-resolution replay, which has no finishing step.
struct TPatchPlacement {
  int Width = 0, Height = 0;
  double X = 0, Y = 0;
  double ScaleX = 1, ScaleY = 1;
  bool Replay = false;
};

// The retouch brush's case of an effect: draws the effect of `src`, the part of the source
// under the stroke, into `dst`, a picture of the same size that holds a copy of `src` (for the
// merge, the result's pixels there). With `finish` the drawing then passes through the
// finishing step (soft edges, paper texture); otherwise it stays as drawn.
struct PatchCase {
  int effect;
  void (*draw)(TBitmap& src, TBitmap& dst);
  bool finish;
  // For a drawing larger than its photo, where the effect can paint at the drawing's scale:
  // draws as `draw` does and, when the effect drew to its end, returns the box painted anew at
  // the drawing's scale, before the finishing step. Null: the patch is drawn at the photo's
  // scale and resampled.
  std::optional<TBitmap> (*atDrawingScale)(TBitmap& src, TBitmap& dst, const TPatchPlacement& at) = nullptr;
};

struct EffectRunner {
  int effect;
  // The main window's effect method without its frame step: sets Busy, prepares the panes and
  // working pictures, runs the engine and puts the outcome into the result picture.
  MethodEnd (*method)();
  // The live preview's case: computes the effect of the crop C into P (the preview bitmap,
  // already of the crop's size) and clears Busy at its end.
  void (*preview)(TBitmap& crop, TBitmap& p);
  // The retouch brush's case; null while the effect has none.
  const PatchCase* patch;
};

// The effects whose engines are built, in effect-index order.
std::span<const EffectRunner> EffectRunners();
const EffectRunner* FindEffectRunner(int effect);

// The retouch brush's case of `effect`, or null when it has none.
const PatchCase* FindPatchCase(int effect);
// Runs a patch case: its drawing, then the finishing step when the case asks for it.
void RunPatchCase(const PatchCase& c, TBitmap& src, TBitmap& dst);
// Runs a patch case for a drawing larger than its photo: the box at the drawing's scale where
// the case paints it so, finished as the case asks unless the drawing is the replay; otherwise
// nothing, and `dst` holds what RunPatchCase leaves there, to be resampled by the caller.
std::optional<TBitmap> RunPatchCaseAt(const PatchCase& c, TBitmap& src, TBitmap& dst, const TPatchPlacement& at);

// What "Draw !" and a retouch stroke tell the user about an effect they cannot draw.
std::string EffectNotAvailableMessage(int effect);

// A 24-bit copy of `picture` for an engine that changes its source in place; memory is
// checked first.
TBitmap WorkingCopy(const TBitmap& picture);

// The start that many effect methods share: Busy, both panes at zoom 100 %, the result pane
// showing a copy of the source while the engine draws, both panes centred.
void BeginOnSourceCopy();

// The start of the methods whose engine paints over the source's copy in the result pane at its
// size: zoom 100 %, the result a copy of the source with its size recorded, centred and shown.
// Busy is left to the caller (some engines set it themselves).
void ShowSourceInResult();

// The main window's method for an effect whose engine changes a copy of the source and
// finishes its drawing itself (softening and texture): Busy, zoom 100 %, both panes centred,
// the engine from a copy of the source into a new picture, which becomes the result as it is.
MethodEnd DrawFinishedFromCopy(void (*engine)(TBitmap& src, TBitmap& dst));

// The main window's method for an effect drawn over the source: the shared start above, the
// engine from a copy of the source into a new picture of its size, then FinishEffect from that
// picture into the result.
MethodEnd DrawOverSource(const std::function<void(const TBitmap& src, TBitmap& dst)>& engine);
// The same for an engine that changes its copy of the source as it works.
MethodEnd DrawOverSource(void (*engine)(TBitmap& src, TBitmap& dst));

// The end of a main-window method that protects its own steps and ran out of memory: the
// progress display closed after `stages` stages, Busy cleared, the message shown and the result
// pane shown again. The method's working pictures are to be freed before.
MethodEnd EndWithoutMemory(int stages);

// The part of the source under the preview's crop: a size x size picture copied from `origin`;
// what lies outside the source is white.
TBitmap MakePreviewCrop(const TBitmap& source, TPoint origin, int size);

// Brings a drawing made on a turned (and so larger) picture back to width x height: the centred
// width x height part moves to the top-left corner and the picture is cut there.
void CutCentre(TBitmap& r, int width, int height);

// The preview step after its guards: draws the unprocessed crop into the preview picture,
// remakes the preview bitmap, runs the current effect's case and brings the outcome to the
// 220 x 220 preview picture. The window's own steps (timer, flags, loader window, slider
// visibility) stay with the window.
void RunPreviewCase();
