// Stroke drawings: the edge hatching and pencil sketches 2 and 3. Every interior pixel gets a
// luminance gradient from its 3 x 3 neighbourhood; edge pixels stamp a stroke across the
// gradient, the sketches' other pixels a shading stroke whose darkness follows the picture's
// darkness and whose direction turns with its brightness.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/operations/colour.h"
#include "engine/contract.h"
#include "engine/operations/filters.h"
#include "engine/effects/pencil_sketch.h"

#include "engine/effects/mirror_centres.h"
#include "engine/progress.h"
#include "engine/store/repository.h"
#include "engine/tables.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/memory.h"
#include "platform/graphics/random.h"

namespace {

using u8 = std::uint8_t;

enum class Kind { Hatch, Sketch2, Sketch3 };

// Shading strokes turn by whole radians: Random(3) + luminance div 8 lies in 0..33. Their steps
// are few (the darkness d is at most 382 for sliders in range, so at most 11 steps); the
// offsets of every (angle, step) are worked out once. Longer strokes compute theirs.
constexpr int kShadeAngles = 34;
constexpr int kShadeSteps = 64;

struct Offset {
  int dx, dy;
};

struct ShadeTable {
  Offset at[kShadeAngles][kShadeSteps];
  ShadeTable() {
    for (int a = 0; a < kShadeAngles; ++a) {
      const double c = std::cos(double(a)), s = std::sin(double(a));
      for (int k = 0; k < kShadeSteps; ++k)
        at[a][k] = {int(Floor(k * c)), int(Floor(k * s))};
    }
  }
};

const ShadeTable& Shades() {
  static const ShadeTable table;
  return table;
}

// The picture being drawn on, with the bounds a stroke may touch: the hatching never darkens its
// last row and last column (unless asked for its outer lines), the sketches darken the whole
// sheet. A sheet with a band takes strokes only on its outer `band` lines along every side.
struct Sheet {
  u8* const* rows;
  int limitX, limitY;  // W - 1, H - 1 for the hatching, W, H for the sketches
  int band = 0;

  void Darken(int x, int y, int e) const {
    if (x < 0 || x >= limitX || y < 0 || y >= limitY) return;
    if (band > 0 && x >= band && y >= band && x < limitX - band && y < limitY - band) return;
    u8* p = rows[y] + std::size_t(x) * 3;
    p[2] = u8(std::max(p[2] - e, 0));
    p[1] = u8(std::max(p[1] - e, 0));
    p[0] = u8(std::max(p[0] - e, 0));
  }

  // A stroke with darkness e0 - k at step k, for k = 0..n, stopping at the first step whose
  // darkness is not positive; both ends of each step are darkened, the centre twice at k = 0.
  void Stroke(int x, int y, double angle, int n, int e0) const {
    if (e0 <= 0) return;
    Darken(x, y, e0);
    Darken(x, y, e0);
    if (n < 1 || e0 <= 1) return;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int k = 1; k <= n; ++k) {
      const int e = e0 - k;
      if (e <= 0) break;
      const int dx = int(Floor(k * c)), dy = int(Floor(k * s));
      Darken(x - dx, y - dy, e);
      Darken(x + dx, y + dy, e);
    }
  }

  void ShadeStroke(int x, int y, int angle, int n, int e0) const {
    if (e0 <= 0) return;
    if (angle < 0 || angle >= kShadeAngles) {
      Stroke(x, y, double(angle), n, e0);
      return;
    }
    const Offset* off = Shades().at[angle];
    for (int k = 0; k <= n; ++k) {
      const int e = e0 - k;
      if (e <= 0) break;
      int dx, dy;
      if (k < kShadeSteps) {
        dx = off[k].dx;
        dy = off[k].dy;
      } else {
        dx = int(Floor(k * std::cos(double(angle))));
        dy = int(Floor(k * std::sin(double(angle))));
      }
      Darken(x - dx, y - dy, e);
      Darken(x + dx, y + dy, e);
    }
  }
};

// Luminance (30 R + 59 G + 11 B) div 100 of every pixel of row y.
void LuminanceRow(const TBitmap& src, int y, std::vector<int>& out) {
  const u8* p = src.ScanLine(y);
  const int bpp = src.BytesPerPixel();
  for (int x = 0; x < src.Width(); ++x, p += bpp) out[x] = (30 * p[2] + 59 * p[1] + 11 * p[0]) / 100;
}

void ApplyOwnOptions(TBitmap& dst) {
  EngineHost& h = Host();
  if (h.SoftenEdges()) SoftenBlur(dst);
  if (h.TextureOn()) ApplyPaperTexture(dst, h.Repository().Image4, TextureStrength(h.TextureItem()));
}

// Makes dst a white 24-bit picture of src's size, reusing its memory when it has that size.
void MakeWhiteSheet(const TBitmap& src, TBitmap& dst) {
  if (dst.Width() != src.Width() || dst.Height() != src.Height() ||
      dst.Format() != PixelFormat::pf24bit)
    dst = TBitmap(src.Width(), src.Height());
  else
    dst.Fill(clWhite);
}

struct HatchArgs {
  int threshold = 0, lengthParam = 0, intensity = 0;
  int outerLines = 0;  // see EdgeHatch
};

// The sketches' strokes (and those of a hatching asked for its outer lines) laid again from
// their centres' mirror images (mirror_centres.h), so that the outer band is drawn like the
// inside. The copies are kept and laid after the pass: darkening only subtracts and stops at 0,
// so the order does not change the result, and the pass itself (its skip of black pixels, its
// draws) sees the sheet as before.
struct MirroredStrokes {
  struct Stroke {
    int x, y;
    double angle;
    int shadeAngle;  // the shading stroke's whole-radian angle, or -1 for an edge stroke
    int n, e0;
  };
  int W, H;
  std::vector<Stroke> list;

  // The stroke of pixel (x, y) reaches min(n, e0 - 1) pixels from its centre.
  inline void Keep(int x, int y, double angle, int shadeAngle, int n, int e0) {
    const int reach = std::min(n, e0 - 1);
    if (x > reach + 1 && y > reach + 1 && x < W - 2 - reach && y < H - 2 - reach) return;  // no copy reaches in
    MirrorCentres(x, y, W, H, -reach, reach).ForEach([&](int mx, int my) {
      if (mx != x || my != y) list.push_back({mx, my, angle, shadeAngle, n, e0});
    });
  }

  void Draw(const Sheet& sheet) const {
    for (const Stroke& s : list) {
      if (s.shadeAngle >= 0) sheet.ShadeStroke(s.x, s.y, s.shadeAngle, s.n, s.e0);
      else sheet.Stroke(s.x, s.y, s.angle, s.n, s.e0);
    }
  }
};

// The main pass shared by the three routines. Returns false when a stop request ended it.
bool StrokePass(Kind kind, const TBitmap& src, TBitmap& dst, const HatchArgs& hatch) {
  EngineHost& h = Host();
  const int W = src.Width(), H = src.Height();
  std::vector<int> lumBuf[3];
  for (auto& b : lumBuf) b.assign(std::size_t(std::max(W, 1)), 0);
  std::vector<u8*> rows(std::size_t(std::max(H, 1)));
  auto fetchRows = [&] {
    for (int y = 0; y < H; ++y) rows[y] = dst.ScanLine(y);
  };
  fetchRows();
  if (H >= 3 && W >= 1) {
    LuminanceRow(src, 0, lumBuf[0]);
    LuminanceRow(src, 1, lumBuf[1]);
  }
  // A hatching asked for its outer lines takes strokes on the whole sheet and the strokes from
  // beyond the sides as the sketches do, those only on its outer lines.
  const bool hatchSides = kind == Kind::Hatch && hatch.outerLines > 0;
  const bool wholeSheet = kind != Kind::Hatch || hatchSides;
  const Sheet sheet{rows.data(), wholeSheet ? W : W - 1, wholeSheet ? H : H - 1};
  MirroredStrokes mirrored{W, H, {}};

  // Sliders, read again whenever events may have run (after a pump, a progress report).
  int p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  auto readSliders = [&] {
    if (kind == Kind::Hatch) return;
    p0 = h.Param(0);
    p1 = h.Param(1);
    p2 = h.Param(2);
    p3 = h.Param(3);
  };
  readSliders();

  for (int y = 1; y <= H - 2; ++y) {
    LuminanceRow(src, y + 1, lumBuf[(y + 1) % 3]);
    const int* up = lumBuf[(y - 1) % 3].data();
    const int* mid = lumBuf[y % 3].data();
    const int* down = lumBuf[(y + 1) % 3].data();
    u8* const centreRow = rows[y];

    const int threshold = kind == Kind::Hatch ? hatch.threshold : p0;
    for (int x = 1; x <= W - 2; ++x) {
      if (kind == Kind::Sketch3) {
        const u8* c = centreRow + std::size_t(x) * 3;
        if (c[0] + c[1] + c[2] == 0) continue;  // already black: no stroke, no draw
      }
      int gx = (up[x - 1] - up[x + 1] + 2 * mid[x - 1] - 2 * mid[x + 1] + down[x - 1] - down[x + 1]) / 4;
      int gy = (up[x - 1] + 2 * up[x] + up[x + 1] - down[x - 1] - 2 * down[x] - down[x + 1]) / 4;
      gx = std::clamp(gx, -255, 255);
      gy = std::clamp(gy, -255, 255);
      const int ax = std::abs(gx), ay = std::abs(gy);
      const int mag = (ax + ay) >> 1;
      const bool edge = mag >= threshold && std::abs(ax - ay) > 1;
      if (edge) {
        int n, e0;
        switch (kind) {
          case Kind::Hatch:
            n = (hatch.intensity * (mag >> 2)) / 50;
            e0 = (hatch.intensity * (mag >> 1)) / 50 - (150 - hatch.lengthParam) / 4;
            break;
          case Kind::Sketch2:
            n = ((mag >> 2) * p2) / 50;
            e0 = (mag * p2) / 100 - (150 - p1) / 4;
            break;
          default:
            n = ((mag >> 2) * p2) / 50;
            e0 = ((mag >> 1) * p2) / 50 - (130 - p1) / 4;
            break;
        }
        // Sketch 3 names the angle ArcTan(gy / gx) + 1.5707 (3.14159 for gx = 0): the table's
        // own entries.
        if (e0 > 0) {
          const double a = StrokeAngle(gx, gy);
          sheet.Stroke(x, y, a, n, e0);
          if (wholeSheet) mirrored.Keep(x, y, a, -1, n, e0);
        }
      } else if (kind != Kind::Hatch) {
        const int yc = mid[x];
        const int angle = Random(3) + yc / 8;  // drawn even when the stroke is empty
        const int d = std::max(0, 382 - p3 - 2 * yc);
        sheet.ShadeStroke(x, y, angle, d >> 5, d / 12);
        if (d / 12 > 0) mirrored.Keep(x, y, double(angle), angle, d >> 5, d / 12);
      }
    }

    if (kind == Kind::Sketch2 || !PreviewMode()) ShowProgress(y * 100 / H, 99, 1, kind == Kind::Hatch ? 2 : 1);
    // Events run only here, and only outside preview mode.
    if (y % 20 == 0 && !PreviewMode()) {
      Pump();
      if (!h.RetouchMode) h.RefreshResult();
      if (Aborted()) return false;
      fetchRows();
    }
    readSliders();
  }
  mirrored.Draw(hatchSides ? Sheet{rows.data(), W, H, hatch.outerLines} : sheet);
  return true;
}

// The routines read src while they draw into dst: a caller that passes one picture as both
// gets the drawing of its picture as it was.
struct SourceView {
  TBitmap copy;
  const TBitmap* pic;
  SourceView(const TBitmap& src, const TBitmap& dst, bool alwaysCopy) {
    if (alwaysCopy || &src == &dst) {
      CheckAllocation(src.Stride() * std::size_t(src.Height()));
      copy = src;
      copy.SetPixelFormat(PixelFormat::pf24bit);
      pic = &copy;
    } else {
      pic = &src;
    }
  }
};

}  // namespace

void EdgeHatch(const TBitmap& src, TBitmap& dst, int threshold, int lengthParam, int intensity,
               int outerLines) {
  SourceView view(src, dst, false);
  MakeWhiteSheet(*view.pic, dst);
  if (!StrokePass(Kind::Hatch, *view.pic, dst, {threshold, lengthParam, intensity, outerLines})) return;
  ApplyOwnOptions(dst);
}

void RenderPencilSketch2(const TBitmap& src, TBitmap& dst) {
  SourceView view(src, dst, false);
  MakeWhiteSheet(*view.pic, dst);
  if (!StrokePass(Kind::Sketch2, *view.pic, dst, {})) return;
  ApplyOwnOptions(dst);
  // Small pictures never report the last row as complete; close the display here.
  if (!PreviewMode()) ShowProgress(100, 100, 1, 1);
}

void RenderPencilSketch3(const TBitmap& src, TBitmap& dst) {
  // The colour pass needs the source's colours after the strokes: a 24-bit copy of it.
  SourceView view(src, dst, true);
  const TBitmap& colours = *view.pic;
  MakeWhiteSheet(colours, dst);
  if (!StrokePass(Kind::Sketch3, colours, dst, {})) return;

  // Screen and multiply blends of the source over the drawing, weighted by P4. The pass keeps
  // the window alive on large pictures but never reads the stop flag: only a stop seen at a
  // checkpoint of the strokes leaves the drawing unfinished.
  // The whole sheet takes the blend: its outer rows and columns carry strokes like the rest.
  int p4 = Host().Param(4);
  const int W = colours.Width(), H = colours.Height();
  for (int y = 0; y < H; ++y) {
    if (PumpAtRowOutsidePreview(y)) p4 = Host().Param(4);
    const u8* a = colours.ScanLine(y);
    u8* b = dst.ScanLine(y);
    for (int i = 0; i < W * 3; ++i) {
      const int av = a[i], bv = b[i];
      const int screen = 255 - ((255 - av) * (255 - bv)) / 256;
      const int multiply = (bv * av) / 256;
      b[i] = u8(ClampByte((screen * (255 - p4) + multiply * p4) / 256));
    }
  }
  view.copy = TBitmap();
  // A stop during the saturation leaves its lower rows as they were; the finishing still runs.
  AdjustSaturation(dst, 25);
  ApplyOwnOptions(dst);
  if (!PreviewMode()) ShowProgress(100, 100, 1, 1);
}
