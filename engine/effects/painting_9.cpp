#include "engine/effects/painting_9.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/contract.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/operations/colour.h"
#include "engine/operations/colour_cache.h"
#include "engine/operations/outer_lines.h"
#include "engine/progress.h"
#include "engine/store/paper_textures.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"
#include "platform/graphics/raster.h"

namespace {

using u8 = std::uint8_t;

constexpr int kRays = 150;

inline int FloorProduct(float f, int r) {
  const double t = double(f) * r;
  const int i = int(t);
  return t < i ? i - 1 : i;
}

// Ray directions i x 0.0419 radians: just over one turn. Single-precision sines and cosines;
// their products with a ray length are taken in double precision and rounded down. The offsets
// of the first kSteps steps of every ray are worked out once.
struct Rays {
  static constexpr int kSteps = 128;
  float cosine[kRays], sine[kRays];
  struct Step {
    std::int16_t dx, dy;
  };
  Step step[kRays][kSteps];
  Rays() {
    for (int i = 0; i < kRays; ++i) {
      cosine[i] = float(std::cos(i * 0.0419));
      sine[i] = float(std::sin(i * 0.0419));
      for (int r = 0; r < kSteps; ++r)
        step[i][r] = {std::int16_t(FloorProduct(cosine[i], r)), std::int16_t(FloorProduct(sine[i], r))};
    }
  }
  int Dx(int i, int r) const { return r < kSteps ? step[i][r].dx : FloorProduct(cosine[i], r); }
  int Dy(int i, int r) const { return r < kSteps ? step[i][r].dy : FloorProduct(sine[i], r); }
};

const Rays& RayTable() {
  static const Rays rays;
  return rays;
}

inline int ColourDistance(const u8* p, int r0, int g0, int b0) {
  return std::abs(p[2] - r0) + std::abs(p[1] - g0) + std::abs(p[0] - b0);
}

inline bool IsWhite(const u8* p) { return p[0] + p[1] + p[2] >= 765; }

// floor(sqrt(d)) for the squared distances of a picture: exact in double.
inline int IntSqrt(std::int64_t d) { return int(std::sqrt(double(d))); }

// The depth of the outer lines, which the blobs paint apart (see BlendOuterLines).
constexpr int kOuterLines = 4;

class Painter9 {
 public:
  Painter9(const TBitmap& src, TBitmap& dst, int p0, int p1, int p2, int p3, int p4)
      : src_(src), dst_(dst), p0_(p0), p2_(p2), p3_(p3), p4_(p4), W_(dst.Width()), H_(dst.Height()),
        K_((255 - p1) / 20 + 1) {}

  // Returns false when stopped.
  bool Blobs();
  void Lightness();
  void EdgeMultiply(const TBitmap& edges);

 private:
  bool Blob(int j);
  void Blend(int x, int y, int b, const TRect& box);
  void BlendOuterLines(int x, int y, int b, const TRect& box, std::uint32_t seed, bool grained, TColor colour);
  // The paper's grain on a pixel of the blob's colour (r0, g0, b0) at (px, py).
  void Grain(u8* q, int px, int py, int r0, int g0, int b0) const {
    const int t = WatercolourTexture[(px + r0) % 1023][py % 767];
    const int shift = (mean_ - t) * 64 / 255;
    q[2] = u8(std::clamp(r0 + shift, 0, 255));
    q[1] = u8(std::clamp(g0 + shift, 0, 255));
    q[0] = u8(std::clamp(b0 + shift, 0, 255));
  }
  void BlendPixel(u8* d, const u8* q, int x, int y, int px, int py, int b, int r5) {
    const std::int64_t dx = px - x, dy = py - y;
    const int a = std::clamp(b + IntSqrt(dx * dx + dy * dy) / 6 + r5, 0, 90);
    for (int ch = 0; ch < 3; ++ch) d[ch] = u8((a * d[ch] + (100 - a) * q[ch]) / 100);
  }
  const u8* Src(int x, int y) const { return src_.ScanLine(y) + std::size_t(x) * 3; }
  u8* Dst(int x, int y) { return dst_.ScanLine(y) + std::size_t(x) * 3; }

  const TBitmap& src_;
  TBitmap& dst_;
  const int p0_, p2_, p3_, p4_;
  const int W_, H_, K_;
  const Rays& rays_ = RayTable();
  TBitmap copy_;
  TPoint points_[kRays];
  // The outline as the outer lines take it, and the pixels it covers there.
  TPoint outerPoints_[kRays];
  std::vector<TRowRun> runs_;
  OuterLines outer_;  // the painting's outer lines, painted apart while the blobs are laid
  int mean_ = 0;
  TRect changed_{};  // the boxes blended since the result pane last showed dst
};

// One blob of pass j. Returns false when it was dropped.
bool Painter9::Blob(int j) {
  const int spread = 105 - p2_;
  const int lim = Random(6 * spread) + 2 * spread;
  int x = 0, y = 0, r0 = 0, g0 = 0, b0 = 0, D = 0;
  for (int tries = 0;;) {
    x = Random(W_ - 1);
    y = Random(H_ - 1);
    // Early passes look for seeds on paper that no blob has covered yet.
    if (j < 12 * p0_)
      for (int again = 0; again < 4 && !IsWhite(Dst(x, y)); ++again) {
        x = Random(W_ - 1);
        y = Random(H_ - 1);
      }
    const u8* s = Src(x, y);
    r0 = s[2];
    g0 = s[1];
    b0 = s[0];
    const u8* d = Dst(x, y);
    D = ColourDistance(d, r0, g0, b0);
    if (IsWhite(d) && r0 + g0 + b0 < 700) break;
    if (++tries == 10) return false;
    if (D > lim) break;
  }

  // Rays: each marches until its colour budget is spent, cheaply through pixels close to the
  // blob's colour and where the painting so far is far from it.
  const int budget0 = (185000 - 2 * j) / 100;
  int minX = W_, minY = H_, maxX = 0, maxY = 0;
  int L = 0;
  const int sw = src_.Width(), sh = src_.Height();
  for (int i = 0; i < kRays; ++i) {
    int r = 1;
    bool nearEdge = false;  // the ray ended in the outer lines or left the picture
    for (int budget = budget0; budget > 0; ++r) {
      const int px = x + rays_.Dx(i, r), py = y + rays_.Dy(i, r);
      if (px < 0 || py < 0 || px >= sw || py >= sh) {
        nearEdge = true;
        break;
      }
      nearEdge = px < kOuterLines || py < kOuterLines || px >= sw - kOuterLines || py >= sh - kOuterLines;
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
      int cost = ColourDistance(Src(px, py), r0, g0, b0) - ColourDistance(Dst(px, py), r0, g0, b0) / 19;
      if (cost > 300) cost *= 4;
      else if (cost > 120) cost *= 2;
      budget -= cost * K_;
    }
    // The outline follows the rays smoothly, a little short of where they ended.
    const int end = r;
    if (L > 0) r = (4 * r + 7 * L) / 11;
    r = r * (100 - Random(6)) / 100;
    L = r;
    points_[i] = {x + rays_.Dx(i, r), y + rays_.Dy(i, r)};
    // Inside, other blobs cover what one outline leaves short of its rays; at the picture's
    // edge nothing does, so there the outline goes as far as the ray did.
    int reach = nearEdge ? std::max(r, end) : r;
    // A ray whose budget ran out within the outer lines goes on until it leaves the picture
    // (a slanting one takes more steps than there are outer lines; at most three times as
    // many): the lines between its end and the side have no blobs beyond them to cover them.
    // Only so far as the rays walked, though: the outer lines are painted within the blob's box.
    if (nearEdge) {
      auto inPicture = [&](int k) {
        const int px = x + rays_.Dx(i, k), py = y + rays_.Dy(i, k);
        return px >= 0 && py >= 0 && px < sw && py < sh;
      };
      for (int k = 0; k < 3 * kOuterLines && inPicture(reach); ++k) ++reach;
    }
    outerPoints_[i] = {x + rays_.Dx(i, reach), y + rays_.Dy(i, reach)};
  }

  // The blob on a copy of the painting's box.
  const TColor colour = RGB(r0, g0, b0);
  if (minX <= maxX && minY <= maxY) {
    const TRect box = Rect(minX, minY, maxX + 1, maxY + 1);
    TCanvas(copy_).CopyRect(box, dst_, box);
  }
  TCanvas canvas(copy_);
  canvas.PenColor = colour;
  canvas.BrushColor = colour;
  canvas.Polygon(points_);

  if ((maxX - minX) + (maxY - minY) >= 20) {
    // One paper sample for the three channels, shifted by the blob's red. Each pixel on its own,
    // so the rows may go first.
    for (int py = minY; py <= maxY; ++py) {
      u8* q = copy_.ScanLine(py) + std::size_t(minX) * 3;
      for (int px = minX; px <= maxX; ++px, q += 3)
        if (q[2] == r0 && q[1] == g0 && q[0] == b0) Grain(q, px, py, r0, g0, b0);
    }
  }

  // A seed far from the painting under it blends in more strongly; the blob fades with the
  // distance from its seed. One Random(5) per box pixel, columns outer.
  const int b = Random(30 - D * 30 / 765) + 5;
  if (minX <= maxX && minY <= maxY) {
    const TRect box = Rect(minX, minY, maxX + 1, maxY + 1);
    const std::uint32_t seed = RandSeed;
    Blend(x, y, b, box);
    if (minX < kOuterLines || minY < kOuterLines || maxX >= W_ - kOuterLines || maxY >= H_ - kOuterLines)
      BlendOuterLines(x, y, b, box, seed, (maxX - minX) + (maxY - minY) >= 20, colour);
    if (changed_.Width() <= 0)
      changed_ = box;
    else
      changed_ = Rect(std::min(changed_.Left, box.Left), std::min(changed_.Top, box.Top),
                      std::max(changed_.Right, box.Right), std::max(changed_.Bottom, box.Bottom));
  }
  return true;
}

// The box's draws go columns outer; the pixels are visited rows outer, each finding its own
// draw by jumping the generator (unless a logger watches the draws one by one).
void Painter9::Blend(int x, int y, int b, const TRect& box) {
  const int bw = box.Width(), bh = box.Height();
  if (RandomLogger) {
    for (int px = box.Left; px < box.Right; ++px)
      for (int py = box.Top; py < box.Bottom; ++py)
        BlendPixel(Dst(px, py), copy_.ScanLine(py) + std::size_t(px) * 3, x, y, px, py, b, Random(5));
    return;
  }
  const RandomJump down = RandomJump::Over(1), across = RandomJump::Over(std::uint64_t(bh));
  std::uint32_t rowSeed = RandSeed;
  for (int py = box.Top; py < box.Bottom; ++py) {
    rowSeed = down.From(rowSeed);
    std::uint32_t seed = rowSeed;
    u8* d = Dst(box.Left, py);
    const u8* q = copy_.ScanLine(py) + std::size_t(box.Left) * 3;
    for (int px = box.Left; px < box.Right; ++px, d += 3, q += 3, seed = across.From(seed))
      BlendPixel(d, q, x, y, px, py, b, RandomFrom(seed, 5));
  }
  RandSeed = RandomJump::Over(std::uint64_t(bw) * std::uint64_t(bh)).From(RandSeed);
}

// The blob's blend on the outer lines, which are painted apart: the blend of Blend, with each
// pixel's own draw, of the outline whose rays near the edge go as far as they went. The rays
// measure the painting without the outer lines so painted, so the blobs stay as they were and
// the picture changes only in its outer lines, which take their own painting at the end.
void Painter9::BlendOuterLines(int x, int y, int b, const TRect& box, std::uint32_t seed, bool grained,
                               TColor colour) {
  const int r0 = GetRValue(colour), g0 = GetGValue(colour), b0 = GetBValue(colour);
  PolygonRuns(outerPoints_, W_, H_, 1, runs_);
  std::size_t run = 0;
  const int bh = box.Height();
  const RandomJump down = RandomJump::Over(1), across = RandomJump::Over(std::uint64_t(bh));
  std::uint32_t rowSeed = seed;
  for (int py = box.Top; py < box.Bottom; ++py) {
    rowSeed = down.From(rowSeed);
    while (run < runs_.size() && runs_[run].Y < py) ++run;
    // The pixels of columns x0 to x1 - 1 of this row, with the draw of column x0.
    auto part = [&](int x0, int x1) {
      if (x1 <= x0) return;
      std::uint32_t s = RandomJump::Over(std::uint64_t(x0 - box.Left) * std::uint64_t(bh)).From(rowSeed);
      std::size_t in = run;
      for (int px = x0; px < x1; ++px, s = across.From(s)) {
        while (in < runs_.size() && runs_[in].Y == py && runs_[in].X1 < px) ++in;
        const bool inside = in < runs_.size() && runs_[in].Y == py && runs_[in].X0 <= px;
        u8* d = outer_.At(px, py);
        u8 q[3] = {d[0], d[1], d[2]};
        if (inside) q[0] = u8(b0), q[1] = u8(g0), q[2] = u8(r0);
        if (grained && q[2] == r0 && q[1] == g0 && q[0] == b0) Grain(q, px, py, r0, g0, b0);
        BlendPixel(d, q, x, y, px, py, b, RandomFrom(s, 5));
      }
    };
    if (outer_.Whole(py)) {
      part(box.Left, box.Right);
    } else {
      part(box.Left, std::min(box.Right, kOuterLines));
      part(std::max(box.Left, W_ - kOuterLines), box.Right);
    }
  }
}

bool Painter9::Blobs() {
  EngineHost& h = Host();
  mean_ = WatercolourMean();
  copy_ = dst_;
  outer_ = OuterLines(dst_, kOuterLines);
  // The first showing puts the whole painting on the pane (the paper with its first blob);
  // later ones only what changed since.
  changed_ = Rect(0, 0, W_, H_);
  const std::int64_t area = std::int64_t(src_.Width()) * src_.Height();
  const int n = int(std::clamp<std::int64_t>(area / 40000, 1, 100));
  for (int j = 0; j <= 75 * p0_; ++j)
    for (int blob = 0; blob <= n; ++blob) {
      Blob(j);
      if (j % 25 == 0) {
        ShowProgress(j, 100 * p0_, 2, 2);
        Pump();
        if (j % 50 == 0 && !h.RetouchMode) {
          if (PreviewMode()) {
            ShowPreviewProgress(dst_, -1);
          } else {
            // Only what changed since the last showing is copied.
            if (h.Busy) TCanvas(h.ResultPicture()).CopyRect(changed_, dst_, changed_);
            changed_ = {};
            h.RefreshResult();
          }
        }
      } else {
        // Between the checkpoints: events only (a pass of a large picture takes a while).
        Pump();
      }
      if (Aborted()) {
        outer_.SwapWith(dst_);  // the outer lines as painted apart
        return false;
      }
    }
  outer_.SwapWith(dst_);  // the outer lines as painted apart
  return true;
}

// Lifts the lightness of every pixel on the 0..240 scale, pale and light colours most; the
// conversion there and back runs also without a lift. Then each channel gains P4 div 5.
void Painter9::Lightness() {
  ColourCache cache;
  for (int py = 0; py < H_; ++py) {
    PumpAtRow(py);
    u8* d = dst_.ScanLine(py);
    for (int px = 0; px < W_; ++px, d += 3) {
      // A pixel's new colour depends on its colour alone.
      const TColor c = cache.Get(RGB(d[2], d[1], d[0]), [&](std::uint32_t colour) {
        int hue, lum, sat;
        ColorRGBToHLS(colour, hue, lum, sat);
        if (p4_ > 0) {
          const int k = std::max(0, ((240 - sat) * 2 + (lum - 128) / 2) * 255 / ((255 - p4_) * 32 + 2));
          lum = std::min(240, lum + k);
        }
        const TColor lifted = ColorHLSToRGB(hue, lum, sat);
        return RGB(std::min(255, GetRValue(lifted) + p4_ / 5), std::min(255, GetGValue(lifted) + p4_ / 5),
                   std::min(255, GetBValue(lifted) + p4_ / 5));
      });
      d[2] = u8(GetRValue(c));
      d[1] = u8(GetGValue(c));
      d[0] = u8(GetBValue(c));
    }
  }
}

// Multiplies the hatched edge layer over the painting with strength P3, on every pixel: the
// layer is hatched up to the sides, and the last row and column darken along the photo's edges
// as the lines inside them do. Where no blob covers a thin dark part of the photo with its
// colour, the hatching along its edges is what keeps the paper from showing.
void Painter9::EdgeMultiply(const TBitmap& edges) {
  for (int py = 0; py < H_; ++py) {
    PumpAtRow(py);
    const u8* e = edges.ScanLine(py);
    u8* d = dst_.ScanLine(py);
    for (int px = 0; px < W_; ++px, e += 3, d += 3) {
      const int g = (std::max(20, int(e[2])) + std::max(20, int(e[1])) + std::max(20, int(e[0]))) / 3;
      for (int c = 0; c < 3; ++c) d[c] = u8((d[c] * (255 - p3_) + p3_ * (d[c] * g / 255)) / 255);
    }
  }
}

}  // namespace

void RenderPainting9(const TBitmap& source, TBitmap& dst, int p0, int p1, int p2, int p3, int p4) {
  EngineHost& h = Host();
  TBitmap copy;
  const TBitmap& src = SourcePixels(source, dst, copy);
  h.SetEffectIndex(27);
  dst.SetPixelFormat(PixelFormat::pf24bit);
  dst.SetSize(src.Width(), src.Height());
  dst.Fill(clWhite);
  if (PreviewMode()) {
    TBitmap& preview = h.PreviewImage();
    preview.SetSize(220, 220);
    TCanvas(preview).FillRect(Rect(0, 0, 220, 220));
    h.RefreshPreview();
    PumpNow();
  }
  RandSeed = 1969;
  ShowProgress(0, 100, 1, 2);

  TBitmap edges(src.Width(), src.Height());
  // Between whole-picture allocations and the hatching: events only, for large pictures.
  if (src.Height() > kPumpRows && !PreviewMode()) Pump();
  // The layer's outer lines take the strokes that centres on and beyond the sides would lay, as
  // every inner line takes those of its neighbours on both sides. On three lines only: the
  // layer's own softening spreads them one line further, to the four outer lines that the
  // blobs paint apart, and the inside keeps the plain hatching.
  if (p3 > 0) EdgeHatch(src, edges, 50 - p3 / 8, 210, 15, kOuterLines - 1);
  Pump();
  if (dst.Empty()) {
    ShowProgress(101, 100, 2, 2);
    return;
  }

  Painter9 painter(src, dst, p0, p1, p2, p3, p4);
  if (!painter.Blobs()) {
    ShowProgress(101, 100, 2, 2);
    return;
  }
  painter.Lightness();
  if (p3 > 0) painter.EdgeMultiply(edges);  // at P3 = 0 it leaves every pixel as it is
  ShowProgress(101, 100, 2, 2);
  h.RefreshResult();
}
