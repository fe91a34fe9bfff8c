#include "app/render/retouch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "app/render/frame_step.h"
#include "app/render/render.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/arith.h"

namespace {
// Pixels around the painted cells that a stroke draws too: the patch's own edge, where filters
// find no neighbours, falls where the mask keeps the result.
constexpr int kBoxMargin = 10;

TRect Intersect(const TRect& a, const TRect& b) {
  return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
}
// The part of `r` that lies inside a width x height picture.
TRect Clip(const TRect& r, int width, int height) { return Intersect(r, Rect(0, 0, width, height)); }
bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
TRect Shift(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }
bool Unscaled(const TRetouchPairing& p) { return p.ScaleX == 1 && p.ScaleY == 1; }
// The area kept inside both pictures; an area with nothing left is empty at the origin.
TRect KeepArea(const TRetouchPairing& p, const TRect& area) {
  const TRect kept = Clip(Intersect(area, PhotoInDrawing(p)), p.ResultWidth, p.ResultHeight);
  return IsEmpty(kept) ? TRect{} : kept;
}
// `v` of a side that goes from `from` to `to` pixels, rounded.
int ScaleSide(int v, int from, int to) { return from > 0 ? int(Round(double(v) * to / from)) : v; }
// `r` (the pairing after a resize, with its new sizes and scale) with the photo's place in the
// drawing, `p`'s corner and area, scaled as the drawing's sides went from `fromW` to `toW` and
// from `fromH` to `toH` pixels, and kept inside both pictures.
TRetouchPairing PlaceScaled(const TRetouchPairing& p, TRetouchPairing r, int fromW, int toW, int fromH, int toH) {
  r.Offset = {ScaleSide(p.Offset.X, fromW, toW), ScaleSide(p.Offset.Y, fromH, toH)};
  const TRect& a = p.Area;
  r.Area = KeepArea(r, IsEmpty(a) ? TRect{}
                                  : Rect(ScaleSide(a.Left, fromW, toW), ScaleSide(a.Top, fromH, toH),
                                         ScaleSide(a.Right, fromW, toW), ScaleSide(a.Bottom, fromH, toH)));
  return r;
}

// `r` of a width x height picture as it lies once the picture has turned `turns` quarter turns
// clockwise.
TRect TurnRect(const TRect& r, int width, int height, int turns) {
  TRect t = r;
  for (int i = 0; i < turns % 4; ++i) {
    t = Rect(height - t.Bottom, t.Left, height - t.Top, t.Right);
    std::swap(width, height);
  }
  return t;
}
// A width x height picture's size once it has turned `turns` quarter turns.
TPoint TurnedSize(int width, int height, int turns) { return turns % 2 ? TPoint{height, width} : TPoint{width, height}; }

// The `r` part of the photo the pairing's drawing lies over: cut from the photo as its pane shows
// it where `r` lies there, then turned as the pairing turns the photo.
TBitmap CutPhoto(const TBitmap& source, const TRetouchPairing& p, const TRect& r) {
  if (p.Turns == 0) return CutPatch(source, r);
  TBitmap part = CutPatch(source, TurnRect(r, p.SourceWidth, p.SourceHeight, 4 - p.Turns));
  if (p.Turns == 3) {
    Rotate90InPlace(part, -90);
  } else {
    for (int i = 0; i < p.Turns; ++i) Rotate90InPlace(part, 90);
  }
  return part;
}

// The photo's pixels under the `box` part of the drawing, with `margin` more of them on every
// side, kept inside the photo.
TRect PhotoUnder(const TRetouchPairing& p, const TRect& box, int margin) {
  const auto lo = [](int v, int offset, double scale) { return int(Floor((v - offset) / scale)); };
  const auto hi = [](int v, int offset, double scale) { return int(std::ceil((v - offset) / scale)); };
  return Clip(Rect(lo(box.Left, p.Offset.X, p.ScaleX) - margin, lo(box.Top, p.Offset.Y, p.ScaleY) - margin,
                   hi(box.Right, p.Offset.X, p.ScaleX) + margin, hi(box.Bottom, p.Offset.Y, p.ScaleY) + margin),
              p.SourceWidth, p.SourceHeight);
}

// The bilinear weights below count in 2^-16ths of a pixel.
constexpr int kWeightBits = 16;
constexpr std::int64_t kWeightOne = std::int64_t(1) << kWeightBits;

// One axis of a resample of the photo's part to the drawing's scale: for each of the drawing's
// pixels along it, `Taps` of the part's pixels (At) and their weights, which add up to `Total`.
struct TAxisWeights {
  int Taps = 0;
  std::uint64_t Total = 1;
  std::vector<int> At;
  std::vector<std::uint32_t> Weight;
};

// An enlarged axis, bilinear: for each of `count` drawing pixels from `first`, the part's pixel
// at or before the photo point under its centre and the next one, weighted by their nearness
// (in kWeightOne-ths). Beyond the part's outermost pixels their colour goes on.
TAxisWeights Interpolated(int count, int first, int offset, double scale, int partFirst, int partSize) {
  TAxisWeights t;
  t.Taps = 2;
  t.Total = std::uint64_t(kWeightOne);
  t.At.resize(std::size_t(count) * 2);
  t.Weight.resize(std::size_t(count) * 2);
  for (int i = 0; i < count; ++i) {
    // The pixel's centre in the photo, counted in the part's pixels from its first pixel's centre.
    const double u = (first + i + 0.5 - offset) / scale - 0.5 - partFirst;
    const std::int64_t fixed = Round(u * kWeightOne);
    std::int64_t index = Floor(double(fixed) / kWeightOne);
    std::uint32_t weight = std::uint32_t(fixed - index * kWeightOne);
    if (index < 0) {
      index = 0;
      weight = 0;
    } else if (index >= partSize - 1) {
      index = partSize - 1;
      weight = 0;
    }
    const std::size_t k = std::size_t(i) * 2;
    t.At[k] = int(index);
    t.At[k + 1] = int(std::min<std::int64_t>(index + 1, partSize - 1));
    t.Weight[k] = std::uint32_t(kWeightOne) - weight;
    t.Weight[k + 1] = weight;
  }
  return t;
}

// A reduced axis, by means: for each of `count` drawing pixels from `first`, the part's pixels
// under ceil(1 / scale) points spread evenly across it (each at the middle of its share), so
// that every photo pixel under the drawing pixel counts; kept inside the part.
TAxisWeights Averaged(int count, int first, int offset, double scale, int partFirst, int partSize) {
  TAxisWeights t;
  // A scale a rounding away from 1 / k still takes k points.
  const int n = std::max(int(std::ceil(1 / scale - 1e-9)), 1);
  t.Taps = n;
  t.Total = std::uint64_t(n);
  t.At.resize(std::size_t(count) * std::size_t(n));
  t.Weight.assign(std::size_t(count) * std::size_t(n), 1);
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < n; ++k) {
      const double u = (first + i + (k + 0.5) / n - offset) / scale - partFirst;
      t.At[std::size_t(i) * n + k] = int(std::clamp<std::int64_t>(Floor(u), 0, partSize - 1));
    }
  return t;
}

TAxisWeights AxisWeights(int count, int first, int offset, double scale, int partFirst, int partSize) {
  return scale >= 1 ? Interpolated(count, first, offset, scale, partFirst, partSize)
                    : Averaged(count, first, offset, scale, partFirst, partSize);
}

// The `box` part of the drawing taken from `part`, a 24-bit picture of the photo's pixels whose
// top-left one is the photo's `at`, through the pairing. Along a side where the drawing is
// larger, each pixel is the bilinear mean of the two part's pixels around the photo point
// under its centre; along a side where it is smaller, the mean of the photo's pixels it covers,
// as the program reduces pictures elsewhere: picking one of them would throw the others away.
TBitmap AtDrawingScale(const TBitmap& part, TPoint at, const TRetouchPairing& p, const TRect& box) {
  TBitmap out(box.Width(), box.Height());
  if (part.Empty() || out.Empty()) return out;
  const TAxisWeights xs = AxisWeights(box.Width(), box.Left, p.Offset.X, p.ScaleX, at.X, part.Width());
  const TAxisWeights ys = AxisWeights(box.Height(), box.Top, p.Offset.Y, p.ScaleY, at.Y, part.Height());
  if (p.ScaleX < 1 && p.ScaleY < 1) {
    MeanOfSamples(part, out, xs.At, ys.At);
    return out;
  }
  // Weighted across and down: the sum counts in (xs.Total ys.Total)-ths, rounded half up.
  const std::uint64_t total = xs.Total * ys.Total, half = total / 2;
  const std::size_t nx = std::size_t(xs.Taps), ny = std::size_t(ys.Taps);
  for (int j = 0; j < box.Height(); ++j) {
    std::uint8_t* d = out.ScanLine(j);
    for (int i = 0; i < box.Width(); ++i, d += 3) {
      std::uint64_t sum[3] = {0, 0, 0};
      for (std::size_t b = 0; b < ny; ++b) {
        const std::size_t yb = std::size_t(j) * ny + b;
        const std::uint8_t* row = part.ScanLine(ys.At[yb]);
        std::uint64_t across[3] = {0, 0, 0};
        for (std::size_t a = 0; a < nx; ++a) {
          const std::size_t xa = std::size_t(i) * nx + a;
          const std::uint8_t* s = row + std::size_t(xs.At[xa]) * 3;
          const std::uint64_t w = xs.Weight[xa];
          across[0] += s[0] * w, across[1] += s[1] * w, across[2] += s[2] * w;
        }
        const std::uint64_t w = ys.Weight[yb];
        sum[0] += across[0] * w, sum[1] += across[1] * w, sum[2] += across[2] * w;
      }
      for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((sum[c] + half) / total);
    }
  }
  return out;
}

// First and last cell of a row that is not 255; false when there is none.
bool PaintedSpan(const std::uint8_t* row, int width, int& first, int& last) {
  int x = 0;
  // Eight cells at a time: a long untouched row costs a handful of compares.
  for (; x + 8 <= width; x += 8) {
    std::uint64_t v;
    std::memcpy(&v, row + x, 8);
    if (v != ~std::uint64_t(0)) break;
  }
  while (x < width && row[x] == 255) ++x;
  if (x == width) return false;
  first = x;
  int e = width - 1;
  while (row[e] == 255) --e;
  last = e;
  return true;
}
}  // namespace

int RetouchBrushSide(int size, bool doubled) {
  const int side = size + size % 2;
  return doubled ? 2 * side : side;
}

TBitmap MakeRetouchBrush(const TBitmap& tip, int size, bool doubled) {
  const int side = RetouchBrushSide(size, doubled);
  TBitmap brush(side, side);
  TBitmap shape = tip;
  SmoothResize(shape, brush);
  return brush;
}

int RetouchCursorSide(int zoom, int size, bool doubled) {
  const int d = std::clamp(int(std::int64_t(zoom) * size / 120), 16, 250);
  return doubled ? 2 * (d + 1) : d + 1;
}

TBitmap RetouchCursorPicture(int zoom, int size, bool doubled) {
  const int side = RetouchCursorSide(zoom, size, doubled), c = side / 2;
  // Drawn as a colour picture and a mask: where the mask stays white the screen shows through.
  TBitmap colour(side, side), mask(side, side);
  colour.Fill(clBlack);
  auto draw = [&](TBitmap& b, TColor outer, TColor inner, TColor fill) {
    TCanvas canvas(b);
    canvas.BrushColor = fill;
    canvas.PenColor = outer;
    canvas.Ellipse(Rect(0, 0, side, side));
    canvas.PenColor = inner;
    canvas.Ellipse(Rect(1, 1, side - 1, side - 1));
    canvas.PenColor = clBlack;
    canvas.MoveTo(c, c - 3);
    canvas.LineTo(c, c + 4);
    canvas.MoveTo(c - 3, c);
    canvas.LineTo(c + 4, c);
  };
  draw(colour, clWhite, clBlack, clBlack);
  draw(mask, clBlack, clBlack, clWhite);
  TBitmap cursor(side, side, PixelFormat::pf32bit);
  for (int y = 0; y < side; ++y) {
    const std::uint8_t* m = mask.ScanLine(y);
    const std::uint8_t* k = colour.ScanLine(y);
    std::uint8_t* p = cursor.ScanLine(y);
    for (int x = 0; x < side; ++x, m += 3, k += 3, p += 4) {
      const bool shows = m[0] == 0;
      p[0] = shows ? k[0] : 0;
      p[1] = shows ? k[1] : 0;
      p[2] = shows ? k[2] : 0;
      p[3] = shows ? 255 : 0;
    }
  }
  return cursor;
}

TRect RetouchBox(const TRetouchMask& mask) { return RetouchBox(mask, Rect(0, 0, mask.Width(), mask.Height())); }

TRect RetouchBox(const TRetouchMask& mask, const TRect& within) {
  const int w = mask.Width(), h = mask.Height();
  const TRect scan = Clip(within, w, h);
  int top = -1, bottom = -1, left = w, right = -1;
  for (int y = scan.Top; y < scan.Bottom && !IsEmpty(scan); ++y) {
    int first, last;
    if (!PaintedSpan(mask.Row(y) + scan.Left, scan.Width(), first, last)) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, scan.Left + first);
    right = std::max(right, scan.Left + last);
  }
  if (top < 0) return TRect{};
  return Rect(std::max(left - kBoxMargin, 0), std::max(top - kBoxMargin, 0), std::min(right + kBoxMargin, w),
              std::min(bottom + kBoxMargin, h));
}

TBitmap CutPatch(const TBitmap& picture, const TRect& r) {
  TBitmap patch(std::max(r.Width(), 0), std::max(r.Height(), 0));
  const TRect inside = Clip(r, picture.Width(), picture.Height());
  if (IsEmpty(inside) || patch.Empty()) return patch;
  const int bpp = picture.BytesPerPixel();
  for (int y = inside.Top; y < inside.Bottom; ++y) {
    const std::uint8_t* s = picture.ScanLine(y) + std::size_t(inside.Left) * bpp;
    std::uint8_t* d = patch.ScanLine(y - r.Top) + std::size_t(inside.Left - r.Left) * 3;
    if (bpp == 3) {
      std::memcpy(d, s, std::size_t(inside.Width()) * 3);
    } else {
      for (int x = inside.Left; x < inside.Right; ++x, s += bpp, d += 3) std::memcpy(d, s, 3);
    }
  }
  return patch;
}

void BlendRetouchPatch(TBitmap& result, const TBitmap& effect, const TRect& box, const TRetouchMask& mask) {
  const TRect inside = Clip(Clip(box, result.Width(), result.Height()), mask.Width(), mask.Height());
  if (IsEmpty(inside)) return;
  const int bpp = result.BytesPerPixel(), ebpp = effect.BytesPerPixel();
  for (int y = inside.Top; y < inside.Bottom; ++y) {
    const int ey = y - box.Top;
    if (ey >= effect.Height()) break;
    const std::uint8_t* cells = mask.Row(y);
    const std::uint8_t* e = effect.ScanLine(ey) + std::size_t(inside.Left - box.Left) * ebpp;
    std::uint8_t* r = result.ScanLine(y) + std::size_t(inside.Left) * bpp;
    for (int x = inside.Left; x < inside.Right && x - box.Left < effect.Width(); ++x, e += ebpp, r += bpp) {
      const unsigned m = cells[x];
      if (m == 255) continue;
      for (int c = 0; c < 3; ++c) r[c] = std::uint8_t((e[c] * (255 - m) + r[c] * m) / 255);
    }
  }
}

TRetouchPairing RetouchPairingOf(const TBitmap& source, const TBitmap& result) {
  TRetouchPairing p;
  p.SourceWidth = source.Width();
  p.SourceHeight = source.Height();
  p.ResultWidth = result.Width();
  p.ResultHeight = result.Height();
  // Judged on the pictures themselves, not on their controls, so the zoom plays no part.
  if (source.Width() < result.Width() && source.Height() < result.Height())
    p.Offset = {(result.Width() - source.Width()) / 2, (result.Height() - source.Height()) / 2};
  TRect area = Rect(p.Offset.X, p.Offset.Y, p.Offset.X + source.Width(), p.Offset.Y + source.Height());
  // A margin carries the frame step's two rings at its inner edge.
  if ((p.Offset.X > 0 || p.Offset.Y > 0) && FrameMargin(Host().FrameSettings()) > 0)
    area = Rect(area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2);
  p.Area = KeepArea(p, area);
  return p;
}

std::optional<TRetouchPairing> KeptPairing(const std::optional<TRetouchPairing>& kept, const TBitmap& source,
                                           const TBitmap& result) {
  if (kept && TurnedSize(source.Width(), source.Height(), kept->Turns) == TPoint{kept->SourceWidth, kept->SourceHeight} &&
      kept->ResultWidth == result.Width() && kept->ResultHeight == result.Height())
    return kept;
  return std::nullopt;
}

TRetouchPairing RetouchPairingFor(const std::optional<TRetouchPairing>& kept, const TBitmap& source,
                                  const TBitmap& result) {
  if (std::optional<TRetouchPairing> named = KeptPairing(kept, source, result)) return *named;
  return RetouchPairingOf(source, result);
}

TRect PhotoInDrawing(const TRetouchPairing& p) {
  return Rect(p.Offset.X, p.Offset.Y, p.Offset.X + int(Round(p.SourceWidth * p.ScaleX)),
              p.Offset.Y + int(Round(p.SourceHeight * p.ScaleY)));
}

TRetouchPairing PairingAfterResultCrop(TRetouchPairing p, const TRect& kept) {
  p.Offset = {p.Offset.X - kept.Left, p.Offset.Y - kept.Top};
  p.ResultWidth = kept.Width();
  p.ResultHeight = kept.Height();
  p.Area = KeepArea(p, Shift(p.Area, -kept.Left, -kept.Top));
  return p;
}

TRetouchPairing RetouchPairingStretched(const TBitmap& source, const TBitmap& result) {
  TRetouchPairing p;
  p.SourceWidth = source.Width();
  p.SourceHeight = source.Height();
  p.ResultWidth = result.Width();
  p.ResultHeight = result.Height();
  if (source.Width() > 0) p.ScaleX = double(result.Width()) / source.Width();
  if (source.Height() > 0) p.ScaleY = double(result.Height()) / source.Height();
  p.Area = KeepArea(p, Rect(0, 0, result.Width(), result.Height()));
  return p;
}

TRetouchPairing PairingAfterSourceCrop(TRetouchPairing p, const TRect& cut) {
  // The cut as the turned photo under the drawing holds it.
  const TPoint pane = TurnedSize(p.SourceWidth, p.SourceHeight, p.Turns);
  const TRect kept = TurnRect(cut, pane.X, pane.Y, p.Turns);
  p.Offset = {p.Offset.X + int(Round(kept.Left * p.ScaleX)), p.Offset.Y + int(Round(kept.Top * p.ScaleY))};
  p.SourceWidth = kept.Width();
  p.SourceHeight = kept.Height();
  p.Area = KeepArea(p, p.Area);
  return p;
}

namespace {
// ResizedResultSize for the photo's new size as the turned photo under the drawing has it.
TPoint ResizedTurnedResultSize(const TRetouchPairing& p, int width, int height) {
  if (p.ResultWidth == p.SourceWidth && p.ResultHeight == p.SourceHeight) return {width, height};
  return {std::max(ScaleSide(p.ResultWidth, p.SourceWidth, width), 1),
          std::max(ScaleSide(p.ResultHeight, p.SourceHeight, height), 1)};
}
}  // namespace

TPoint ResizedResultSize(const TRetouchPairing& p, int width, int height) {
  const TPoint size = TurnedSize(width, height, p.Turns);
  return ResizedTurnedResultSize(p, size.X, size.Y);
}

TRetouchPairing PairingAfterResize(const TRetouchPairing& p, int paneWidth, int paneHeight) {
  const auto [width, height] = TurnedSize(paneWidth, paneHeight, p.Turns);
  TRetouchPairing r = p;
  const TPoint size = ResizedTurnedResultSize(p, width, height);
  r.SourceWidth = width;
  r.SourceHeight = height;
  r.ResultWidth = size.X;
  r.ResultHeight = size.Y;
  return PlaceScaled(p, r, p.SourceWidth, width, p.SourceHeight, height);
}

TRetouchPairing PairingAfterResultResize(const TRetouchPairing& p, int width, int height) {
  if (width == p.ResultWidth && height == p.ResultHeight) return p;
  TRetouchPairing r = p;
  r.ResultWidth = width;
  r.ResultHeight = height;
  if (p.ResultWidth > 0) r.ScaleX = p.ScaleX * width / p.ResultWidth;
  if (p.ResultHeight > 0) r.ScaleY = p.ScaleY * height / p.ResultHeight;
  return PlaceScaled(p, r, p.ResultWidth, width, p.ResultHeight, height);
}

TRetouchPairing PairingAfterSourceResize(const TRetouchPairing& p, int paneWidth, int paneHeight) {
  const auto [width, height] = TurnedSize(paneWidth, paneHeight, p.Turns);
  if (width == p.SourceWidth && height == p.SourceHeight) return p;
  TRetouchPairing r = p;
  r.SourceWidth = width;
  r.SourceHeight = height;
  if (width > 0) r.ScaleX = p.ScaleX * p.SourceWidth / width;
  if (height > 0) r.ScaleY = p.ScaleY * p.SourceHeight / height;
  r.Area = KeepArea(r, p.Area);
  return r;
}

TRetouchPairing PairingAfterTurn(const TRetouchPairing& p, bool clockwise) {
  const auto turn = [clockwise](const TRect& r, int width, int height) {
    return TurnRect(r, width, height, clockwise ? 1 : 3);
  };
  TRetouchPairing t = p;
  t.SourceWidth = p.SourceHeight;
  t.SourceHeight = p.SourceWidth;
  t.ResultWidth = p.ResultHeight;
  t.ResultHeight = p.ResultWidth;
  t.ScaleX = p.ScaleY;
  t.ScaleY = p.ScaleX;
  // The photo's corner is wherever its turned place begins: the far side of the old place
  // becomes the near side of the new one.
  const TRect photo = turn(PhotoInDrawing(p), p.ResultWidth, p.ResultHeight);
  t.Offset = {photo.Left, photo.Top};
  t.Area = KeepArea(t, IsEmpty(p.Area) ? TRect{} : turn(p.Area, p.ResultWidth, p.ResultHeight));
  return t;
}

TRetouchPairing PairingAfterSwap(const TRetouchPairing& p) {
  TRetouchPairing s;
  s.SourceWidth = p.ResultWidth;
  s.SourceHeight = p.ResultHeight;
  s.ResultWidth = p.SourceWidth;
  s.ResultHeight = p.SourceHeight;
  s.ScaleX = 1 / p.ScaleX;
  s.ScaleY = 1 / p.ScaleY;
  // A point v of the old drawing lies over the old photo's (v - offset) / scale.
  const auto x = [&](int v) { return int(Round((v - p.Offset.X) / p.ScaleX)); };
  const auto y = [&](int v) { return int(Round((v - p.Offset.Y) / p.ScaleY)); };
  s.Offset = {x(0), y(0)};
  const TRect& a = p.Area;
  s.Area = KeepArea(s, IsEmpty(a) ? TRect{} : Rect(x(a.Left), y(a.Top), x(a.Right), y(a.Bottom)));
  // That is where the old photo lay turned; as its pane shows it, the new drawing lies over the
  // new photo turned back as far.
  for (int i = 0; i < p.Turns; ++i) s = PairingAfterTurn(s, false);
  s.Turns = (4 - p.Turns) % 4;
  return s;
}

TRetouchPairing PairingAfterDrawingTurn(const TRetouchPairing& p, bool clockwise) {
  TRetouchPairing t = PairingAfterTurn(p, clockwise);
  t.Turns = (p.Turns + (clockwise ? 1 : 3)) % 4;
  return t;
}

std::optional<TRetouchPairing> PairingThrough(const TRetouchPairing& under, const TRetouchPairing& over) {
  // The lower pairing turned with its drawing as the upper one turns it: both then meet on the
  // middle picture as the upper pairing sees it.
  TRetouchPairing u = under;
  for (int i = 0; i < over.Turns; ++i) u = PairingAfterTurn(u, true);
  if (u.ResultWidth != over.SourceWidth || u.ResultHeight != over.SourceHeight) return std::nullopt;
  TRetouchPairing r;
  r.Turns = (under.Turns + over.Turns) % 4;
  r.SourceWidth = u.SourceWidth;
  r.SourceHeight = u.SourceHeight;
  r.ResultWidth = over.ResultWidth;
  r.ResultHeight = over.ResultHeight;
  r.ScaleX = u.ScaleX * over.ScaleX;
  r.ScaleY = u.ScaleY * over.ScaleY;
  // A point v of the middle picture lies under the upper drawing's offset + v * scale.
  const auto x = [&](int v) { return over.Offset.X + int(Round(v * over.ScaleX)); };
  const auto y = [&](int v) { return over.Offset.Y + int(Round(v * over.ScaleY)); };
  r.Offset = {x(u.Offset.X), y(u.Offset.Y)};
  const TRect& a = u.Area;
  r.Area = KeepArea(r, IsEmpty(a) || IsEmpty(over.Area)
                           ? TRect{}
                           : Intersect(over.Area, Rect(x(a.Left), y(a.Top), x(a.Right), y(a.Bottom))));
  return r;
}

int RetouchStampSpacing(int zoom) { return std::max(100 / std::max(zoom, 1), 1); }

void StampAlong(TRetouchStroke& stroke, TBitmap& result, TPoint from, TPoint to, int step) {
  const int dx = to.X - from.X, dy = to.Y - from.Y;
  const int length = int(std::sqrt(double(dx) * dx + double(dy) * dy));
  const int stamps = (length + step - 1) / std::max(step, 1);
  for (int i = 1; i <= stamps; ++i)
    stroke.Stamp(result, from.X + int(std::int64_t(dx) * i / stamps), from.Y + int(std::int64_t(dy) * i / stamps));
}

void TRetouchStroke::Begin(const TBitmap& result, TBitmap brush) {
  Finish();
  width_ = result.Width();
  height_ = result.Height();
  RetouchMask.Reset(width_, height_);
  RetouchBrushBitmap = std::move(brush);
  tilesAcross_ = (width_ + kTile - 1) / kTile;
  tiles_.assign(std::size_t(tilesAcross_) * std::size_t((height_ + kTile - 1) / kTile), {});
  active_ = true;
}

void TRetouchStroke::Save(const TBitmap& result, const TRect& area) {
  const TRect inside = Clip(area, std::min(result.Width(), width_), std::min(result.Height(), height_));
  if (IsEmpty(inside)) return;
  const int bpp = result.BytesPerPixel();
  for (int ty = inside.Top / kTile; ty <= (inside.Bottom - 1) / kTile; ++ty)
    for (int tx = inside.Left / kTile; tx <= (inside.Right - 1) / kTile; ++tx) {
      std::vector<std::uint8_t>& tile = tiles_[std::size_t(ty) * std::size_t(tilesAcross_) + std::size_t(tx)];
      if (!tile.empty()) continue;
      const int x0 = tx * kTile, y0 = ty * kTile;
      const int w = std::min(kTile, width_ - x0), h = std::min(kTile, height_ - y0);
      tile.resize(std::size_t(w) * std::size_t(h) * std::size_t(bpp));
      for (int y = 0; y < h; ++y)
        std::memcpy(tile.data() + std::size_t(y) * w * bpp, result.ScanLine(y0 + y) + std::size_t(x0) * bpp,
                    std::size_t(w) * bpp);
    }
}

void TRetouchStroke::Restore(TBitmap& result) const {
  if (result.Width() != width_ || result.Height() != height_) return;
  const int bpp = result.BytesPerPixel();
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    const std::vector<std::uint8_t>& tile = tiles_[i];
    if (tile.empty()) continue;
    const int x0 = int(i % std::size_t(tilesAcross_)) * kTile, y0 = int(i / std::size_t(tilesAcross_)) * kTile;
    const int w = std::min(kTile, width_ - x0), h = std::min(kTile, height_ - y0);
    if (tile.size() != std::size_t(w) * std::size_t(h) * std::size_t(bpp)) continue;
    for (int y = 0; y < h; ++y)
      std::memcpy(result.ScanLine(y0 + y) + std::size_t(x0) * bpp, tile.data() + std::size_t(y) * w * bpp,
                  std::size_t(w) * bpp);
  }
}

void TRetouchStroke::Stamp(TBitmap& result, int px, int py) {
  if (!active_ || RetouchBrushBitmap.Empty() || result.Width() != width_ || result.Height() != height_) return;
  const int w = RetouchBrushBitmap.Width(), h = RetouchBrushBitmap.Height();
  const TRect area = Rect(px - w / 2, py - h / 2, px - w / 2 + w, py - h / 2 + h);
  const TRect onPicture = Clip(area, width_, height_);
  if (!IsEmpty(onPicture))
    stamped_ = IsEmpty(stamped_) ? onPicture
                                 : Rect(std::min(stamped_.Left, onPicture.Left), std::min(stamped_.Top, onPicture.Top),
                                        std::max(stamped_.Right, onPicture.Right),
                                        std::max(stamped_.Bottom, onPicture.Bottom));
  Save(result, area);
  TBitmap patch = CutPatch(result, area);
  StampRetouchMask(patch, area.Left, area.Top);
  const TRect inside = Clip(area, width_, height_);
  if (IsEmpty(inside)) return;
  TCanvas(result).CopyRect(inside, patch,
                           Rect(inside.Left - area.Left, inside.Top - area.Top, inside.Right - area.Left,
                                inside.Bottom - area.Top));
}

namespace {
// How a stroke's effect is drawn for the drawing's box: on the photo's pixels under it where
// the two have one scale; where they differ, on the photo's part at the photo's scale, brought
// to the drawing's (or painted there by a case that can); for the merge, which mixes the
// drawing's own pixels, on the photo's part brought to the drawing's scale first.
enum class TPatchScale { Same, Photo, Drawing };

TPatchScale PatchScaleOf(const TRetouchPairing& p, bool merge) {
  if (Unscaled(p)) return TPatchScale::Same;
  return merge ? TPatchScale::Drawing : TPatchScale::Photo;
}

// The photo's pixels that the effect is drawn from, for the box `b` of the drawing; `Part` is
// where they lie in the photo (at the photo's scale).
struct TPhotoPatch {
  TRect Part;
  TBitmap Pixels;
};
TPhotoPatch PhotoPatch(const TBitmap& source, const TRetouchPairing& p, const TRect& b, TPatchScale scale) {
  TPhotoPatch patch;
  switch (scale) {
    case TPatchScale::Same:
      patch.Pixels = CutPhoto(source, p, Shift(b, -p.Offset.X, -p.Offset.Y));
      break;
    case TPatchScale::Photo:
      // With the box's margin at the photo's scale, so that the patch's own edge still falls
      // where the mask keeps the drawing.
      patch.Part = PhotoUnder(p, b, kBoxMargin);
      patch.Pixels = CutPhoto(source, p, patch.Part);
      break;
    case TPatchScale::Drawing:
      patch.Part = PhotoUnder(p, b, 1);
      patch.Pixels = AtDrawingScale(CutPhoto(source, p, patch.Part), {patch.Part.Left, patch.Part.Top}, p, b);
      break;
  }
  return patch;
}

// The effect's patch case drawn for the box `b`, at the drawing's scale: strokes, dots and
// lines keep the size they have in the drawing around them, which they would not if the effect
// drew on the photo's part enlarged. A case that can paint at the drawing's scale (painting 4,
// whose strokes the replay paints at any size) paints there where the drawing is the larger;
// the others draw at the photo's scale and are brought to the drawing's. `replay`: the drawing
// is the high-resolution replay, which has no finishing step. Ends the progress display that
// the case began.
TBitmap DrawnPatch(const PatchCase& c, const TBitmap& source, const TBitmap& result, const TRetouchPairing& p,
                   const TRect& b, bool merge, bool replay) {
  const TPatchScale scale = PatchScaleOf(p, merge);
  TPhotoPatch photo = PhotoPatch(source, p, b, scale);
  // The merge blends with what the result shows there; every other effect starts from the source.
  TBitmap drawn = merge ? CutPatch(result, b) : photo.Pixels;
  std::optional<TBitmap> painted;
  try {
    if (scale == TPatchScale::Photo && p.ScaleX >= 1 && p.ScaleY >= 1) {
      const TPatchPlacement at{b.Width(), b.Height(), p.Offset.X + photo.Part.Left * p.ScaleX - b.Left,
                               p.Offset.Y + photo.Part.Top * p.ScaleY - b.Top, p.ScaleX, p.ScaleY, replay};
      painted = RunPatchCaseAt(c, photo.Pixels, drawn, at);
    } else {
      RunPatchCase(c, photo.Pixels, drawn);
    }
  } catch (...) {
    Host().ProgressEnd();
    throw;
  }
  Host().ProgressEnd();
  if (painted) return std::move(*painted);
  if (scale == TPatchScale::Photo) return AtDrawingScale(drawn, {photo.Part.Left, photo.Part.Top}, p, b);
  return drawn;
}
}  // namespace

TRect TRetouchStroke::PaintedBox(TBitmap& result, int px, int py, const TRetouchPairing& pair) {
  Stamp(result, px, py);
  TRect box = RetouchBox(RetouchMask, stamped_);
  // A stroke that runs onto a frame, or off the photo, draws only where the photo lies under it.
  if (!IsEmpty(box)) {
    box = Intersect(box, pair.Area);
    if (IsEmpty(box)) box = TRect{};
  }
  Restore(result);
  return box;
}

TRetouchStroke::TEnd TRetouchStroke::End(const TBitmap& source, TBitmap& result, int px, int py, int effect,
                                         const std::optional<TRetouchPairing>& pairing, bool replay) {
  TEnd end;
  const TRetouchPairing pair = RetouchPairingFor(pairing, source, result);
  end.Box = PaintedBox(result, px, py, pair);
  if (IsEmpty(end.Box)) return end;
  const PatchCase* patchCase = FindPatchCase(effect);
  if (!patchCase) {
    end.Outcome = TOutcome::NoPatchCase;
    return end;
  }
  const TBitmap drawn = DrawnPatch(*patchCase, source, result, pair, end.Box, effect == kMergeEffect, replay);
  BlendRetouchPatch(result, drawn, end.Box, RetouchMask);
  end.Outcome = TOutcome::Blended;
  return end;
}

void TRetouchStroke::Finish() {
  if (active_ && RetouchMask.Width() == width_ && RetouchMask.Height() == height_ && !IsEmpty(stamped_)) {
    // Between strokes every cell reads 255; a stroke lowers cells only where it stamped.
    for (int y = stamped_.Top; y < stamped_.Bottom; ++y)
      std::memset(RetouchMask.Row(y) + stamped_.Left, 255, std::size_t(stamped_.Width()));
  }
  stamped_ = TRect{};
  RetouchBrushBitmap = TBitmap();
  tiles_.clear();
  tiles_.shrink_to_fit();
  active_ = false;
}

void TRetouchStroke::Cancel(TBitmap& result) {
  if (active_) Restore(result);
  Finish();
}
