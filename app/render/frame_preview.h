#pragma once
// The frames window's 200 x 200 preview of the chosen frame on the source picture. Qt-free: the
// window's timer runs it, the bench measures it. The settings, the source and the custom frame
// arrive through the engine host.
#include <functional>

#include "platform/graphics/bitmap.h"

struct TFramePreviewHooks {
  // The frames window has been closed since it was shown: the brush-stroke style stops.
  std::function<bool()> Closing;
  // Shows the preview picture as it is now (the brush-stroke style's quick version).
  std::function<void()> Repaint;
};

// Draws the preview of the current frame settings into `preview` (made 200 x 200, 24-bit):
// the solid, lined, realistic, coloured and brush-stroke styles show the framed picture's
// top-left corner at full scale, the triptych and the custom frame the whole picture reduced to
// the square; `backdrop` lies behind the custom frame. Ends with the preview's two-pixel black
// border, except when the brush-stroke style stopped because the window closed: then it returns
// false.
bool DrawFramePreview(TBitmap& preview, const TBitmap& backdrop, const TFramePreviewHooks& hooks);

// Preview background of the triptych: grey for a fill colour value above 10647999, otherwise
// white.
TColor TriptychPreviewBackground(TColor fill);
