#include "app/render/frame_step.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/render/frame_builders.h"
#include "engine/contract.h"
#include "engine/effects/painting_7_and_oil_pastel.h"
#include "engine/host.h"
#include "engine/operations/filters.h"
#include "engine/operations/triptych.h"
#include "engine/progress.h"
#include "platform/graphics/raster.h"

namespace {
StrokePainter g_painter;

enum Style { kSolid = 0, kLined = 1, kRealistic = 2, kColoured = 3, kTriptych = 4, kStrokes = 5, kCustom = 6 };

// A one-pixel outline with both corners included, clipped.
void Outline(TBitmap& b, int x1, int y1, int x2, int y2, TColor colour) {
  TCanvas c(b);
  c.BrushClear = true;
  c.PenColor = colour;
  c.Rectangle(Rect(x1, y1, x2 + 1, y2 + 1));
}

// The veil and the moving strip over the result pane while the bands are painted, taken down
// on every way out.
struct FinishingAnimation {
  EngineHost& h;
  explicit FinishingAnimation(EngineHost& host) : h(host) {
    h.ShowFinishingAnimation(true);
    h.FinalizeRunning = true;
  }
  ~FinishingAnimation() {
    h.FinalizeRunning = false;
    h.ShowFinishingAnimation(false);
  }
};
}  // namespace

// `k` counts across the unclamped band from its first row (top, bottom) or column (left,
// right); top and left take the strokes for k <= half + 1, bottom and right for k > half, and
// the 20 pixels beyond fade.
void PaintStrokeBand(TBitmap& picture, TBandSide side, int band, TColor fill, const StrokePainter& painter) {
  const bool horizontal = side == TBandSide::Top || side == TBandSide::Bottom;
  const bool first = side == TBandSide::Top || side == TBandSide::Left;
  const int w = picture.Width(), h = picture.Height();
  const int extent = horizontal ? h : w;
  const int depth = std::min(band, extent);
  if (depth <= 0) return;
  // Picture coordinate of the band's first row or column (negative when the band is deeper than
  // the picture).
  const int origin = first ? 0 : extent - band;
  const int from = first ? 0 : extent - depth;
  TBitmap strip = horizontal ? TBitmap(w, depth) : TBitmap(depth, h);
  TCanvas(strip).CopyRect(Rect(0, 0, strip.Width(), strip.Height()), picture,
                          horizontal ? Rect(0, from, w, from + depth) : Rect(from, 0, from + depth, h));
  TBitmap dest(strip.Width(), strip.Height());
  dest.Fill(fill);
  const int size = horizontal ? std::min(band / 3 + 20, 120) : std::min(band / 3 + 18, 100);
  painter(strip, dest, size, 150, horizontal ? 40 : 55, 0, horizontal ? 190 : 230);
  strip = TBitmap();
  // The painter gives the strip back at its size; anything else merges what overlaps.
  const int half = band / 2;
  auto weight = [&](int k) {  // 0: keep the picture; 100: take the strokes; otherwise the mix
    int d;
    if (first) {
      if (k <= half + 1) return 100;
      d = k - half;
    } else {
      if (k > half) return 100;
      d = half - k;
    }
    return d <= 20 ? 100 - 5 * d : 0;
  };
  if (horizontal) {
    for (int i = 0; i < std::min(depth, dest.Height()); ++i) {
      const int mix = weight(from + i - origin);
      if (mix == 0) continue;
      std::uint8_t* c = picture.ScanLine(from + i);
      const std::uint8_t* s = dest.ScanLine(i);
      const int n = std::min(w, dest.Width()) * 3;
      for (int j = 0; j < n; ++j) c[j] = std::uint8_t((c[j] * (100 - mix) + mix * s[j]) / 100);
    }
  } else {
    const int columns = std::min(depth, dest.Width());
    for (int y = 0; y < std::min(h, dest.Height()); ++y) {
      std::uint8_t* row = picture.ScanLine(y);
      const std::uint8_t* s = dest.ScanLine(y);
      for (int i = 0; i < columns; ++i, s += 3) {
        const int mix = weight(from + i - origin);
        if (mix == 0) continue;
        std::uint8_t* c = row + std::size_t(from + i) * 3;
        for (int j = 0; j < 3; ++j) c[j] = std::uint8_t((c[j] * (100 - mix) + mix * s[j]) / 100);
      }
    }
  }
}

StrokePainter BandStrokePainter() {
  // Painting 7's engine paints the bands unless a test put a painter of its own.
  return g_painter ? g_painter : StrokePainter(RenderRandomStrokes);
}

void SetBandStrokePainter(StrokePainter painter) { g_painter = std::move(painter); }

void InnerFrameShadow(TBitmap& picture) {
  ShadePanelEdges(picture, 0, 0, picture.Width(), picture.Height());
  TBitmap corner(10, 10);
  TCanvas(corner).Draw(0, 0, picture);
  BoxBlur3x3(corner);
  TCanvas(picture).Draw(0, 0, corner);
}

int FrameMargin(const TFrameSettings& frame) {
  return frame.On && frame.Style != kTriptych ? std::max(frame.Margin, 0) : 0;
}

bool FrameStep(int sourceWidth, int sourceHeight) {
  EngineHost& h = Host();
  if (h.AbortRender) {
    h.SetCursor(TCursor::Default);
    h.ResultWidth = sourceWidth;
    h.ResultHeight = sourceHeight;
    ShowProgress(100, 100, 1, 1);
    h.CenterImages();
    h.Busy = false;
    return false;
  }
  const TFrameSettings s = h.FrameSettings();
  const TColor fill = h.FrameFillColour();
  const bool framed = s.On;
  const int style = s.Style;
  const int a = FrameMargin(s);
  const int half = a / 2;
  const bool realistic = framed && (style == kRealistic || style == kColoured);

  TBitmap& result = h.ResultPicture();
  result.SetPixelFormat(PixelFormat::pf24bit);
  if (realistic) InnerFrameShadow(result);

  // The source-sized centre of the result on the margin; a result smaller than the source
  // keeps the fill colour where it has no pixels.
  TBitmap n(sourceWidth + a, sourceHeight + a);
  n.Fill(fill);
  const int x0 = result.Width() / 2 - sourceWidth / 2, y0 = result.Height() / 2 - sourceHeight / 2;
  const int cx = std::max(x0, 0), cy = std::max(y0, 0);
  const int cw = std::min(x0 + sourceWidth, result.Width()) - cx, ch = std::min(y0 + sourceHeight, result.Height()) - cy;
  for (int y = 0; y < ch; ++y)
    std::memcpy(n.ScanLine(half + cy - y0 + y) + std::size_t(half + cx - x0) * 3,
                result.ScanLine(cy + y) + std::size_t(cx) * 3, std::size_t(std::max(cw, 0)) * 3);

  const int w = n.Width(), hh = n.Height();
  if (a > 0) {
    Outline(n, half, half, w - half - 1, hh - half - 1, fill);
    Outline(n, half + 1, half + 1, w - half - 2, hh - half - 2, fill);
    if (style == kLined) {
      const int v = (a - 5) / 2;
      Outline(n, v, v, w - v - 1, hh - v - 1, s.LineColour);
    }
  }
  h.SetResultPicture(std::move(n));
  h.RefreshResult();
  h.ResultWidth = w;
  h.ResultHeight = hh;
  if (realistic) InnerFrameShadow(h.ResultPicture());

  if (framed && style == kStrokes && BandStrokePainter()) {
    h.CenterImages();
    FinishingAnimation animation(h);
    h.Busy = true;
    h.SetCursor(TCursor::HourGlass);
    const StrokePainter painter = BandStrokePainter();
    for (TBandSide side : {TBandSide::Top, TBandSide::Bottom, TBandSide::Left, TBandSide::Right}) {
      PaintStrokeBand(h.ResultPicture(), side, std::max(2 * (a / 2), 10), fill, painter);
      // The stroke engine clears Busy at its end; the frame is not finished yet.
      h.Busy = true;
      h.SetCursor(TCursor::HourGlass);
    }
    h.RefreshResult();
    h.Busy = false;
    h.SetCursor(TCursor::Default);
  }
  if (framed) {
    switch (style) {
      case kRealistic:
        AddFrame(h.ResultPicture(), s.RealisticNumber);
        break;
      case kColoured:
        AddColorFrame(h.ResultPicture(), s.ColouredNumber);
        break;
      case kTriptych:
        MakeTriptych(h.ResultPicture(), s.Margin);
        break;
      case kCustom:
        AddCustomFrame(h.ResultPicture(), h.CustomFrame(), s.AutoFit);
        break;
      default:
        break;
    }
  }
  // The pane takes the framed picture's size.
  TBitmap done = std::move(h.ResultPicture());
  h.ResultWidth = done.Width();
  h.ResultHeight = done.Height();
  h.SetResultPicture(std::move(done));
  h.Busy = false;
  h.CenterImages();
  return true;
}
