#include "engine/effects/painting_10.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/contract.h"
#include "engine/operations/colour.h"
#include "engine/operations/filters.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;
using i64 = std::int64_t;

// a div d for d = 1..5, and a * 10 div 15, for every alpha a.
struct WeightTables {
  u8 t[6][256];
  WeightTables() {
    for (int a = 0; a < 256; ++a) {
      for (int d = 1; d <= 5; ++d) t[d - 1][a] = u8(a / d);
      t[5][a] = u8(a * 10 / 15);
    }
  }
};
const WeightTables kWeightTables;
const auto& kWeights = kWeightTables.t;

class Painting10 {
 public:
  Painting10(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, bool preview)
      : src_(src), dst_(dst), P1_(P1), P2_(P2), P4_(P4), end_(4 * P0), s3_(P3 / 2 + 128), preview_(preview) {}
  void Run();

 private:
  EngineHost& h_ = Host();
  TBitmap& src_;
  TBitmap& dst_;
  int P1_, P2_, P4_, end_, s3_;
  bool preview_;
  TBitmap brush_;
  int bw_ = 0, bh_ = 0;
  int lastLen_ = 0, lastWid_ = 0;  // the previous painted stroke (none before the first)
  std::vector<int> reach_;

  // One stroke at level L; false when it ended for too many off-colour pixels.
  bool Stroke(int L);
};

bool Painting10::Stroke(int L) {
  const int W = src_.Width(), H = src_.Height();
  int x = 1 + Random(W - 2), y = 1 + Random(H - 2);
  if (L >= 1500) {
    // Broad strokes seek canvas that is still white.
    for (int tries = 1; tries < 250; ++tries) {
      const u8* d = dst_.ScanLine(y) + std::size_t(x) * 3;
      if (d[0] + d[1] + d[2] == 765) break;
      x = 1 + Random(W - 2);
      y = 1 + Random(H - 2);
    }
  }

  // Edge strength with the 3-10-3 weights; the largest component over the channels, signed.
  const u8* up = src_.ScanLine(y - 1) + std::size_t(x) * 3;
  const u8* mid = src_.ScanLine(y) + std::size_t(x) * 3;
  const u8* down = src_.ScanLine(y + 1) + std::size_t(x) * 3;
  int A = 0, B = 0;
  for (int c = 0; c < 3; ++c) {
    const int gv = 3 * up[c - 3] + 10 * up[c] + 3 * up[c + 3] - 3 * down[c - 3] - 10 * down[c] - 3 * down[c + 3];
    const int gh = 3 * up[c - 3] - 3 * up[c + 3] + 10 * mid[c - 3] - 10 * mid[c + 3] + 3 * down[c - 3] - 3 * down[c + 3];
    A = c == 0 ? gv : std::max(A, gv);
    B = c == 0 ? gh : std::max(B, gh);
  }
  const int m = std::abs(A) + std::abs(B);
  const int r = Random(P2_);
  if (!(m >= 10 * P2_ - r || L >= 1700)) return true;

  const int m2 = (m >> 7) + 1;
  const int d = std::min(5, 1 + Random(std::max(0, (lastWid_ + lastLen_) / 6 - m2 / 4)));
  int c[3], c2[3];
  for (int k = 0; k < 3; ++k) {
    c[k] = mid[k];
    c2[k] = std::min(255, 2 * c[k]);
  }
  // Across the gradient, along the edge; the arc tangent in single precision.
  const double angle = m2 <= 1 ? Random(628) / 100.0 : double(std::atan2(float(A), float(B))) + 1.5707;
  int len = 2 + Random(m2 / 2 + L / 80);
  int wid = 1 + Random(L / 65);
  if (L >= 1700) {
    len = std::max(20, std::min(brush_.Width(), len * 180 / 100));
    wid = std::max(20, std::min(brush_.Height(), wid * 220 / 100));
  }
  if (h_.DoubleStrokes28()) {
    len *= preview_ ? 2 : 3;
    wid *= preview_ ? 2 : 3;
  }
  const int dx = int(Floor(std::cos(angle) * len)), dy = int(Floor(std::sin(angle) * len));
  int x0 = x - dx, y0 = y - dy;
  const int x1 = x + dx, y1 = y + dy;
  if (!preview_) {
    x0 = std::clamp(x0, 0, W - 1);
    y0 = std::clamp(y0, 0, H - 1);
  }
  if (wid >= brush_.Height()) wid = brush_.Height() - 1;
  lastLen_ = len;
  lastWid_ = wid;
  const int hx = std::min(bw_, wid * 143 / 100), hy = std::min(bh_, wid * 143 / 100);
  const i64 limit = L > 1700 ? i64(3) * wid * len : i64(wid) * len;
  i64 count = 0;

  const int q = s3_ / 3;
  const bool fine = L <= end_ + q + 50 && wid <= 25 && len <= 25 && m2 >= 10;
  const bool small = wid < 5 && len < 5 && m2 > 16;
  // The paint's weight from the brush's alpha: a div d, or two thirds of it above level 1700.
  const u8* weight = L <= 1700 ? kWeights[d - 1] : kWeights[5];
  // Per brush alpha: the paint (the colour for dense bristles, its brighter twin for thin ones)
  // and the paint's weight. A stroke lays thousands of pixels; the table costs 256.
  struct Paint {
    u8 p0, p1, p2, w0;
  };
  Paint paints[256];
  for (int a = 15; a < 256; ++a)
    paints[a] = {u8((c[0] * a + c2[0] * (256 - a)) >> 8), u8((c[1] * a + c2[1] * (256 - a)) >> 8),
                 u8((c[2] * a + c2[2] * (256 - a)) >> 8), weight[a]};
  // The brush is laid within the circle of radius wid around each centre: on row ry of it,
  // the columns with rx^2 <= wid^2 - ry^2.
  reach_.resize(std::size_t(2 * wid + 1));
  for (int ry = -wid; ry <= wid; ++ry) {
    const int room = wid * wid - ry * ry;
    int rx = int(std::sqrt(double(room)));
    while (rx * rx > room) --rx;
    while ((rx + 1) * (rx + 1) <= room) ++rx;
    reach_[std::size_t(ry + wid)] = rx;
  }
  const i64 ddx = i64(x1) - x0, ddy = i64(y1) - y0;
  const int D = int(Floor(std::sqrt(double(ddy * ddy + ddx * ddx))));
  for (int t = 1; t <= D; ++t) {
    // A long, wide stroke takes a while: events are taken along it (rows are fetched afresh).
    Pump();
    const int px0 = int((i64(x1) * t + i64(D - t) * x0) / D), py0 = int((i64(y1) * t + i64(D - t) * y0) / D);
    const int rowFirst = std::max({0, py0 - hy, py0 - wid}), rowLast = std::min({H - 1, py0 + hy - 1, py0 + wid});
    for (int py = rowFirst; py <= rowLast; ++py) {
      const int ry = py - py0;
      const int rx = reach_[std::size_t(ry + wid)];
      const int colFirst = std::max({0, px0 - hx, px0 - rx}), colLast = std::min({W - 1, px0 + hx - 1, px0 + rx});
      const u8* bp = brush_.ScanLine(bh_ + ry) + std::size_t(bw_ + colFirst - px0) * 4;
      const u8* sp = src_.ScanLine(py) + std::size_t(colFirst) * 3;
      u8* op = dst_.ScanLine(py) + std::size_t(colFirst) * 3;
      for (int px = colFirst; px <= colLast; ++px, bp += 4, sp += 3, op += 3) {
        const int a = bp[3];
        if (a < 15) continue;
        const Paint pa = paints[a];
        const int w0 = pa.w0, p0 = pa.p0, p1 = pa.p1, p2 = pa.p2;
        const int e = std::abs(sp[0] - p0) + std::abs(sp[1] - p1) + std::abs(sp[2] - p2) + 1;
        if (e >= 500) {
          ++count;
          if (L < 1700 && count > limit) break;
        }
        const int g = 10 * e;
        int w;
        if (fine)
          w = w0 - g / 22;
        else if (e < q + 1 || small)
          w = w0 - g / 18;
        else
          w = w0 - g / 12;
        if (w < 5) continue;
        if (w > 255) w = 255;
        const int ink = 255 - bp[2];
        op[0] = u8(((256 - w) * op[0] + ((w * ink * p0) >> 8)) >> 8);
        op[1] = u8(((256 - w) * op[1] + ((w * ink * p1) >> 8)) >> 8);
        op[2] = u8(((256 - w) * op[2] + ((w * ink * p2) >> 8)) >> 8);
      }
      if (count > limit) return false;
    }
    if (count > limit) return false;
  }
  return true;
}

void Painting10::Run() {
  RandSeed = 69006;
  dst_ = src_;
  dst_.SetPixelFormat(PixelFormat::pf24bit);
  Pump();  // between copies of a whole picture
  dst_.Fill(clWhite);
  if (PreviewMode()) {
    TCanvas preview(h_.PreviewImage());
    preview.BrushColor = clWhite;
    preview.FillRect(Rect(0, 0, 220, 220));
    if (!preview_) h_.RefreshPreview();
    Pump();
  }
  ShowProgress(0, 100, 1, 1);
  src_.SetPixelFormat(PixelFormat::pf24bit);
  AdjustSaturation(src_, (P4_ - 128) * 100 / 128);

  brush_ = h_.Repository().PaintBrush3D;
  brush_.SetPixelFormat(PixelFormat::pf32bit);
  bw_ = brush_.Width() / 2;
  bh_ = brush_.Height() / 2;
  for (int y = 0; y < brush_.Height(); ++y) {
    u8* p = brush_.ScanLine(y);
    for (int x = 0; x < brush_.Width(); ++x, p += 4) p[3] = u8(std::min(255, p[3] * s3_ / 255));
  }

  // Strokes need a pixel with neighbours all round; smaller pictures only get the closing steps.
  const bool paints = src_.Width() >= 3 && src_.Height() >= 3 && !brush_.Empty();
  const int W = src_.Width(), H = src_.Height();
  const int steps = std::max(1, ((W / 20) * (H / 20)) / 100);
  int f = 0, s = 0;
  for (int L = 1800 + std::min(P1_ / 2, 50); L >= end_; --L) {
    if (L <= 1570) {
      f = (1600 - L) / 40;
      if (L <= end_ + 500) f *= 3;
    }
    for (int step = 0; step < steps; ++step) {
      if (L % 2 == 0) {
        if (Aborted()) {
          ShowProgress(101, 100, 1, 1);
          return;
        }
        const int M = std::max(0, f * P1_ / 40);
        s = 0;
        for (int k = 0; k <= M && paints; ++k) {
          if (!Stroke(L)) break;
          Pump();
          ++s;
        }
      }
      if ((L + s) % (35 - L / 120) == 0) {
        if (PreviewMode()) {
          ShowPreviewProgress(dst_, -1);
        } else {
          if (DrawsInResult()) h_.RefreshResult();
          Pump();
          ShowProgress(1850 - L, 1850 - end_, 1, 1);
        }
      }
    }
  }
  brush_ = TBitmap();
  for (int i = 0; i < 3; ++i) Sharpen3x3Pumping(dst_);
  ShowProgress(101, 100, 1, 1);
}

}  // namespace

void RenderPainting10(TBitmap& src, TBitmap& dst, int P0, int P1, int P2, int P3, int P4, bool preview) {
  Painting10 run(src, dst, P0, P1, P2, P3, P4, preview);
  run.Run();
}
