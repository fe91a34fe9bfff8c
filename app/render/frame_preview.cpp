#include "app/render/frame_preview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/render/frame_builders.h"
#include "app/render/frame_step.h"
#include "engine/contract.h"
#include "engine/host.h"
#include "engine/operations/triptych.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/raster.h"

namespace {
constexpr int kSize = 200;
constexpr TColor kGrey = 8421504;

bool Dark(const TBitmap& b, int x, int y) { return !IsLightFramePixel(b.ScanLine(y) + std::size_t(x) * 3); }

// A built-in frame stretched over 700 x 700, of which the preview shows the top-left part; the
// picture sits on the fill colour from the frame band's inner corner on.
void FramePicturePreview(TBitmap& preview, const TBitmap& frame, const std::array<int, 3>* tint, int m, TColor fill,
                         const TBitmap& source) {
  TCanvas c(preview);
  c.StretchDraw(Rect(0, 0, 700, 700), frame);
  int top = 0, left = 0;
  for (int y = preview.Height() - 1; y >= 0; --y)
    if (Dark(preview, 180, y)) {
      top = y;
      break;
    }
  for (int x = preview.Width() - 1; x >= 0; --x)
    if (Dark(preview, x, 180)) {
      left = x;
      break;
    }
  // The preview is the 200 x 200 square: all of it takes the tint.
  if (tint) TintPicture(preview, *tint);
  c.BrushColor = fill;
  c.FillRect(Rect(left, top, kSize, kSize));
  c.Draw(left + m / 2, top + m / 2, source);
}

void TriptychPreview(TBitmap& preview, const TBitmap& source, int m, int g, TColor fill) {
  TCanvas c(preview);
  c.BrushColor = TriptychPreviewBackground(fill);
  c.FillRect(Rect(0, 0, kSize, kSize));
  if (source.Empty()) return;
  // The triptych's own proportions; a large picture is cut into panels at about twice the
  // preview's size, which the square cannot show more finely anyway.
  const double d = double(source.Width()) + 2.0 * g + m - 1, e = double(source.Height()) + m;
  const double scale = std::min(1.0, 400.0 / std::max(std::max(d, e), 1.0));
  TBitmap t;
  int tm = m, tg = g;
  if (scale < 1.0) {
    t = ScaledCopy(source, scale);
    tm = int(Round(m * scale));
    tg = int(Round(g * scale));
  } else {
    t = source;
  }
  MakeTriptych(t, tm, tg, fill);
  c.BrushColor = fill;
  if (d >= e) {
    const int k = int(Floor(e / d * kSize)) / 2;
    c.FillRect(Rect(0, 100 - k, kSize, 100 + k));
    c.StretchDraw(Rect(0, 100 - k, kSize, 100 + k), t);
  } else {
    const int k = int(Floor(d / e * kSize)) / 2;
    c.FillRect(Rect(100 - k, 0, 100 + k, kSize));
    c.StretchDraw(Rect(100 - k, 0, 100 + k, kSize), t);
  }
}

// The margin's top and left bands on `background`, the picture at full scale inside them.
void CornerPreview(TBitmap& preview, TColor background, int m, TColor fill, const TBitmap& source) {
  TCanvas c(preview);
  c.BrushColor = background;
  c.FillRect(Rect(0, 0, kSize, kSize));
  c.BrushColor = fill;
  c.FillRect(Rect(2, 2, kSize, m / 2 + 2));
  c.FillRect(Rect(2, 2, m / 2 + 2, kSize));
  c.Draw(m / 2, m / 2, source);
}

void Border(TBitmap& preview) {
  TCanvas c(preview);
  c.PenColor = clBlack;
  c.MoveTo(0, 0);
  c.LineTo(199, 0);
  c.LineTo(199, 199);
  c.LineTo(0, 199);
  c.LineTo(0, 0);
  c.MoveTo(1, 1);
  c.LineTo(198, 1);
  c.LineTo(198, 198);
  c.LineTo(1, 198);
  c.LineTo(1, 0);
}
}  // namespace

TColor TriptychPreviewBackground(TColor fill) { return fill > 10647999 ? kGrey : clWhite; }

bool DrawFramePreview(TBitmap& preview, const TBitmap& backdrop, const TFramePreviewHooks& hooks) {
  EngineHost& h = Host();
  preview.SetPixelFormat(PixelFormat::pf24bit);
  preview.SetSize(kSize, kSize);
  const TFrameSettings s = h.FrameSettings();
  const TColor fill = h.FrameFillColour();
  const TBitmap& source = h.SourcePicture();
  const int m = std::max(s.Margin, 0);
  switch (s.Style) {
    case 6:
      PreviewCustomFrame(preview, source, h.CustomFrame(), s.AutoFit, m, fill, backdrop);
      break;
    case 2:
      FramePicturePreview(preview, BuiltinFrame(RealisticFramePicture(s.RealisticNumber)), nullptr, m, fill, source);
      break;
    case 3: {
      const std::array<int, 3> tint = {s.Tint[0], s.Tint[1], s.Tint[2]};
      FramePicturePreview(preview, BuiltinFrame(ColouredFramePicture(s.ColouredNumber)), &tint, m, fill, source);
      break;
    }
    case 4:
      TriptychPreview(preview, source, m, s.Gap, fill);
      break;
    case 5: {
      CornerPreview(preview, clBlack, m, fill, source);
      if (hooks.Repaint) hooks.Repaint();
      PumpNow();
      const StrokePainter painter = BandStrokePainter();
      // Wide margins show only the plain bands: strokes there would take long and say little.
      if (m >= 350 || !painter) break;
      h.FinalizeRunning = true;
      h.Busy = true;
      const int b = std::max(10, (m / 2) * 2);
      for (TBandSide side : {TBandSide::Top, TBandSide::Left}) {
        // The window may have closed while the strokes pumped events; Busy and FinalizeRunning
        // are then left to the idle handler.
        if (hooks.Closing && hooks.Closing()) return false;
        PaintStrokeBand(preview, side, b, fill, painter);
      }
      PumpNow();
      h.Busy = false;
      break;
    }
    default: {
      CornerPreview(preview, kGrey, m, fill, source);
      if (s.Style == 1) {
        TCanvas c(preview);
        c.PenColor = s.LineColour;
        c.MoveTo(m / 2 - 2, m / 2 - 2);
        c.LineTo(kSize, m / 2 - 2);
        c.MoveTo(m / 2 - 2, m / 2 - 2);
        c.LineTo(m / 2 - 2, kSize);
      }
      break;
    }
  }
  Border(preview);
  return true;
}
