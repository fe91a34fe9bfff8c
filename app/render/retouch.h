#pragma once
// The retouch brush's stroke without windows, shared by the main window and the render tool.
//
// A stroke begins on a press: the mask at the result picture's size, every cell 255, and the
// brush of the stroke, which it keeps to its end whatever the brush window shows meanwhile. Each
// stamp tints the result under the brush (feedback only) and lowers the mask. The end stamps once
// more, takes the tint away, draws the current effect anew on the box of the source under the
// painted cells and blends it into the result through the mask.
//
// The clean result comes back from the pixels each stamp saved before it first tinted them,
// so the stroke needs no second copy of the whole result and the pixels it did not paint stay
// exactly as they were.
#include <optional>
#include <vector>

#include "engine/operations/retouch.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

// Side of the brush square for the size slider's position: rounded up to an even number,
// doubled with "X 2".
int RetouchBrushSide(int size, bool doubled);
// The brush of a stroke: `tip` (the brush window's 200 x 200 shape) resampled to that square.
TBitmap MakeRetouchBrush(const TBitmap& tip, int size, bool doubled);

// The retouch cursor: a white circle with a black circle just inside it and a small black cross
// at its centre, whose diameter follows the brush as shown at the panes' zoom (in percent).
// Side: zoom * size / 120 kept within 16..250, plus one, doubled with "X 2".
int RetouchCursorSide(int zoom, int size, bool doubled);
// The cursor's picture, 32-bit: the rings and the cross opaque, everything else transparent.
// Its hot spot is the centre (side / 2, side / 2).
TBitmap RetouchCursorPicture(int zoom, int size, bool doubled);

// The box of the cells other than 255 with a margin of 10 pixels, clipped to the mask; its right
// and bottom edges are excluded. Empty when no cell was lowered.
TRect RetouchBox(const TRetouchMask& mask);
// The same when no cell outside `within` was lowered: only those cells are looked at.
TRect RetouchBox(const TRetouchMask& mask, const TRect& within);
// The `r` part of `picture` as a new 24-bit picture of r's size; what lies outside is white.
TBitmap CutPatch(const TBitmap& picture, const TRect& r);
// Blends `effect` (the box's size) into the `box` part of `result`: each channel becomes
// (effect * (255 - m) + result * m) / 255 with m the mask cell under it. Pixels outside the
// result are skipped.
void BlendRetouchPatch(TBitmap& result, const TBitmap& effect, const TRect& box, const TRetouchMask& mask);

// The pairing of a drawing as it is made: the photo at the same place, or centred where a frame
// has grown the drawing on both sides; the area is where the photo lies under the drawing, less
// the two outermost rings that a frame's margin paints in its fill colour. The rest is the
// frame, which has no photo to draw from and stays as it is.
TRetouchPairing RetouchPairingOf(const TBitmap& source, const TBitmap& result);
// `kept` while it names these pictures' sizes (the photo's as the pairing turns it), else
// nothing: where the drawing lies is unknown.
std::optional<TRetouchPairing> KeptPairing(const std::optional<TRetouchPairing>& kept, const TBitmap& source,
                                           const TBitmap& result);
// `kept` while it names these pictures' sizes, else the pairing they have as made.
TRetouchPairing RetouchPairingFor(const std::optional<TRetouchPairing>& kept, const TBitmap& source,
                                  const TBitmap& result);
// The whole photo's place in the drawing's pixels (far edges exclusive), its sides at the
// pairing's scale, rounded; it reaches beyond the drawing where the drawing was cut down.
TRect PhotoInDrawing(const TRetouchPairing& pairing);
// The pairing of a drawing made over the whole photo at another size (the high-resolution
// replay): the photo's top-left at the drawing's, scaled by the two pictures' proportions, and
// no frame.
TRetouchPairing RetouchPairingStretched(const TBitmap& source, const TBitmap& result);
// The pairing after the drawing or the photo was cut down to `kept` (far edges exclusive; the
// photo's as its pane shows it): the photo stays under the same pixels of the drawing, and the
// part cut away from the photo has no photo under it any more.
TRetouchPairing PairingAfterResultCrop(TRetouchPairing pairing, const TRect& kept);
TRetouchPairing PairingAfterSourceCrop(TRetouchPairing pairing, const TRect& kept);
// Sizes of the photo below are as its pane shows it, whatever the pairing's turns.
// The drawing's size when the photo goes from its size to width x height: the same when the two
// pictures are alike in size, else the drawing's scaled by the photo's factors, each side
// rounded, so that a frame keeps its proportions.
TPoint ResizedResultSize(const TRetouchPairing& pairing, int width, int height);
// The pairing after both pictures were resized (the photo to width x height, the drawing to
// ResizedResultSize): scaled by the same factors.
TRetouchPairing PairingAfterResize(const TRetouchPairing& pairing, int width, int height);
// The pairing after the drawing alone, or the photo alone, was resampled to width x height: the
// photo stays under the same part of the drawing, at another scale.
TRetouchPairing PairingAfterResultResize(const TRetouchPairing& pairing, int width, int height);
TRetouchPairing PairingAfterSourceResize(const TRetouchPairing& pairing, int width, int height);
// The pairing after both pictures were turned a quarter turn, clockwise or not: the photo lies
// under the same pixels of the drawing as before, each axis taking the other's scale.
TRetouchPairing PairingAfterTurn(const TRetouchPairing& pairing, bool clockwise);
// The pairing after the drawing alone was turned: as after both, with the photo under it turned
// one more quarter turn than its pane shows it.
TRetouchPairing PairingAfterDrawingTurn(const TRetouchPairing& pairing, bool clockwise);
// The pairing after the two pictures changed places: the new drawing (the old photo) lies over
// the new photo as the old photo lay under the old drawing, at the inverse scale. Its area is
// the part of the old photo that lay under the old drawing's area: where the new photo holds a
// frame (its margin's rings included) the new drawing has nothing to draw from. Corners that
// fall between two pixels at the inverse scale are rounded. A drawing that lay over the photo
// turned lies over the new photo turned back.
TRetouchPairing PairingAfterSwap(const TRetouchPairing& pairing);
// Where `over`'s drawing lies over `under`'s photo, when `over`'s photo is `under`'s drawing:
// the two placings, turns and scales one after the other, and the area that has photo under it
// in both. Nothing when `over`'s photo is not of the size `under`'s drawing has. A corner that
// falls between two pixels is rounded.
std::optional<TRetouchPairing> PairingThrough(const TRetouchPairing& under, const TRetouchPairing& over);
// Picture pixels between two stamps of a drag at the panes' zoom (in percent): one screen pixel,
// as a slow drag gives them.
int RetouchStampSpacing(int zoom);

class TRetouchStroke;
// The moves of a drag from `from` to `to` as the result pane sees them: a stamp every `step`
// pixels along the way, the last one at `to` (none when the two are the same point).
void StampAlong(TRetouchStroke& stroke, TBitmap& result, TPoint from, TPoint to, int step = 4);

class TRetouchStroke {
 public:
  enum class TOutcome {
    Blended,      // the effect was drawn under the stroke and blended in
    Empty,        // no mask cell was lowered: nothing to draw
    NoPatchCase,  // the effect cannot be drawn on a patch: the result is clean again
  };
  struct TEnd {
    TOutcome Outcome = TOutcome::Empty;
    TRect Box;
  };

  bool Active() const { return active_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Starts a stroke on the result picture: RetouchMask at its size, all 255, and `brush` as
  // RetouchBrushBitmap.
  void Begin(const TBitmap& result, TBitmap brush);
  // One stamp centred on picture position (px, py); tints `result` there.
  void Stamp(TBitmap& result, int px, int py);
  // The end of the stroke at (px, py): a last stamp, the tint taken away, the effect's patch
  // case on the box and the blend. The box is taken from the photo where `pairing` (or, without
  // one that names these pictures' sizes, the pairing they have as made) puts it, brought to the
  // drawing's scale where the two differ. `replay`: the drawing is the high-resolution replay,
  // which is painted without the finishing step, and so is a patch painted at its scale. Ends
  // the progress display the patch render began. The mask and brush stay until Finish or
  // Cancel, so that a caller can still take the stroke back.
  TEnd End(const TBitmap& source, TBitmap& result, int px, int py, int effect,
           const std::optional<TRetouchPairing>& pairing = std::nullopt, bool replay = false);
  // Forgets the stroke: the mask back to 255, the brush and the saved pixels freed.
  void Finish();
  // Takes the stroke back: the result as before the first stamp (when it still has the
  // stroke's size; a picture of another size is not the one painted on), then Finish.
  void Cancel(TBitmap& result);

 private:
  // Saves the tiles under `area` that no stamp has saved yet.
  void Save(const TBitmap& result, const TRect& area);
  void Restore(TBitmap& result) const;
  // The end's last stamp at (px, py), the box of the painted cells kept to the pairing's area,
  // and the tint taken away.
  TRect PaintedBox(TBitmap& result, int px, int py, const TRetouchPairing& pair);

  static constexpr int kTile = 64;
  bool active_ = false;
  int width_ = 0, height_ = 0, tilesAcross_ = 0;
  std::vector<std::vector<std::uint8_t>> tiles_;  // empty until saved
  TRect stamped_;  // the part of the picture the stamps covered (the mask's lowered cells lie in it)
};
