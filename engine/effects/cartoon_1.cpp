#include "engine/effects/cartoon_1.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/block_merge.h"
#include "engine/effects/region_growing.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;

// Shows dst in the result pane while a main-window render runs with the parameters window
// hidden; only the part changed since the last showing is copied.
class Pane {
 public:
  explicit Pane(const TBitmap& dst) : dst_(dst) {}
  void Changed(int x0, int x1) {
    left_ = std::min(left_, x0);
    right_ = std::max(right_, x1);
  }
  void ChangedAll() { Changed(0, dst_.Width() - 1); }
  void Refresh() {
    if (!DrawsInResult()) return;
    EngineHost& h = Host();
    if (left_ <= right_) {
      const TRect r = Rect(left_, 0, right_ + 1, dst_.Height());
      TCanvas(h.ResultPicture()).CopyRect(r, dst_, r);
    }
    h.RefreshResult();
    left_ = dst_.Width();
    right_ = -1;
  }

 private:
  const TBitmap& dst_;
  int left_ = 0, right_ = -1;
};

// The calls that report progress in normal running: only while the parameters window is hidden.
void Report(int current, int maximum, int stage) {
  if (!PreviewMode()) ShowProgress(current, maximum, stage, 3);
}

// A stop after the regions: the display ends in any case.
void Stopped() { ShowProgress(101, 100, 3, 3); }

void Posterise(TBitmap& dst) {
  u8 level[256];
  for (int v = 0; v < 256; ++v) level[v] = u8(PosterLevel(v));
  for (int y = 0; y < dst.Height(); ++y) {
    PumpAtRow(y);
    u8* p = dst.ScanLine(y);
    for (int i = 0; i < dst.Width() * 3; ++i) p[i] = level[p[i]];
  }
}

// v + b (255 - v) / 100 for b > 0, v + b v / 100 otherwise.
void Brighten(TBitmap& dst, int b) {
  u8 level[256];
  for (int v = 0; v < 256; ++v) level[v] = u8(ClampByte(b > 0 ? v + b * (255 - v) / 100 : v + b * v / 100));
  for (int y = 0; y < dst.Height(); ++y) {
    PumpAtRow(y);
    u8* p = dst.ScanLine(y);
    for (int i = 0; i < dst.Width() * 3; ++i) p[i] = level[p[i]];
  }
}

// A copy of the source softened in place by a 3 x 3 box: the pixels above and to the left are
// already softened when a pixel is computed. The border keeps the source.
TBitmap SoftenedSource(const TBitmap& src) {
  TBitmap soft = src;
  soft.SetPixelFormat(PixelFormat::pf24bit);
  const int W = soft.Width(), H = soft.Height();
  for (int y = 1; y <= H - 2; ++y) {
    PumpAtRow(y);
    const u8* up = soft.ScanLine(y - 1);
    u8* mid = soft.ScanLine(y);
    const u8* down = soft.ScanLine(y + 1);
    for (int x = 1; x <= W - 2; ++x)
      for (int c = 0; c < 3; ++c) {
        const int i = x * 3 + c;
        const int sum = up[i - 3] + up[i] + up[i + 3] + mid[i - 3] + mid[i] + mid[i + 3] + down[i - 3] + down[i] +
                        down[i + 3];
        mid[i] = u8(sum / 9);
      }
  }
  return soft;
}

// Regions posterised and merged into flat patches. Returns false when stopped.
bool Patches(TBitmap& dst) {
  Posterise(dst);
  Report(0, 35, 2);
  if (Aborted()) {
    Stopped();
    return false;
  }
  for (int p = 0; p <= 35; ++p) {
    Report(p, 35, 2);
    const int o = p % 2;
    for (int i = 0; i <= dst.Height() / 2 - 2; ++i) {
      Pump();
      MergeBlockRow(dst, 2 * i + o, o, 15);
    }
    if (Aborted()) {
      Stopped();
      return false;
    }
  }
  Report(100, 100, 2);
  return true;
}

// Outlines: where the softened source has an edge, s (the mean over the channels of the
// vertical and horizontal differences around a pixel) above 255 - P3 takes 2 s - 1 off every
// channel. Column by column. The columns are drawn in bands, rows outer, so that the picture
// is read along its rows; the checkpoints of each column (progress, events, the stop request)
// still come before it, and a stop raised at one ends the band with that column.
bool Outlines(const TBitmap& soft, TBitmap& dst, Pane& pane) {
  EngineHost& h = Host();
  const int W = dst.Width(), H = dst.Height();
  constexpr int kBand = 32;
  int p3[kBand];
  for (int x0 = 1; x0 <= W - 2; x0 += kBand) {
    int x1 = std::min(x0 + kBand - 1, W - 2);
    bool stop = false;
    for (int x = x0; x <= x1; ++x) {
      if (!PreviewMode()) {
        ShowProgress(x, W, 3, 3);
        Pump();
      }
      p3[x - x0] = h.Param(3);
      // The stop request is read after each column; one raised at this column's checkpoint
      // lets the column be drawn first.
      if (Aborted()) {
        x1 = x;
        stop = true;
      }
    }
    for (int y = 1; y <= H - 2 && x1 >= x0; ++y) {
      const u8* up = soft.ScanLine(y - 1);
      const u8* mid = soft.ScanLine(y);
      const u8* down = soft.ScanLine(y + 1);
      u8* d = dst.ScanLine(y);
      for (int x = x0; x <= x1; ++x) {
        const std::size_t at = std::size_t(x) * 3;
        int s = 0;
        for (int c = 0; c < 3; ++c)
          s += std::abs(up[at + c] - down[at + c]) + std::abs(mid[at + c - 3] - mid[at + c + 3]);
        s = std::min(s / 3, 255);
        if (s <= 255 - p3[x - x0]) continue;
        for (int c = 0; c < 3; ++c) d[at + c] = u8(ClampByte(d[at + c] - 2 * s + 1));
      }
    }
    pane.Changed(x0, x1);
    if (x1 / 25 > (x0 - 1) / 25) pane.Refresh();
    if (stop) {
      Stopped();
      return false;
    }
  }
  return true;
}

}  // namespace

void RenderCartoonify(const TBitmap& source, TBitmap& dst) {
  EngineHost& h = Host();
  TBitmap copy;
  const TBitmap& src = SourcePixels(source, dst, copy);
  const int W = src.Width(), H = src.Height();

  RegionGrowingOptions regions;
  regions.stages = 3;
  regions.cartoon = true;
  if (!GrowRegions(src, dst, regions)) return;
  Report(100, 100, 1);

  if (!Patches(dst)) return;

  Pane pane(dst);
  pane.ChangedAll();
  Brighten(dst, (h.Param(2) - 50) * 2);
  TBitmap soft = SoftenedSource(src);
  Report(0, W, 3);
  if (Aborted()) {
    Stopped();
    return;
  }
  if (!Outlines(soft, dst, pane)) return;
  soft = TBitmap();
  pane.Refresh();

  // Pixels still white, whether no region reached them or the levels made them white, take the
  // source's colour below white.
  for (int y = 0; y < H; ++y) {
    PumpAtRow(y);
    const u8* s = src.ScanLine(y);
    u8* d = dst.ScanLine(y);
    for (int x = 0; x < W; ++x, s += 3, d += 3)
      if (d[0] == 255 && d[1] == 255 && d[2] == 255)
        for (int c = 0; c < 3; ++c) d[c] = std::min<u8>(s[c], 254);
  }

  if (Aborted()) {
    Stopped();
    return;
  }
  AdaptiveBlockContrast(dst, 50);
  if (!Aborted()) AdjustSaturation(dst, (h.Param(4) - 127) * 100 / 127);
  if (Aborted()) {
    Stopped();
    return;
  }
  Report(101, 100, 3);
  pane.ChangedAll();
  pane.Refresh();
  h.SetCursor(TCursor::Default);
  h.Busy = false;
}
