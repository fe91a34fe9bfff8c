#include "engine/effects/brush_stamps.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/effects/stroke_records.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "engine/store/repository.h"
#include "platform/graphics/arith.h"

namespace {

using u8 = std::uint8_t;
constexpr double kPi = 3.14159265358979323846;

int RoundInt(double v) { return int(Round(v)); }

// Alpha scaled by the opacity slider, the turn, the colouring and the composite, on a brush that
// has been resized to the stroke's size (32-bit).
void LayStroke(TBitmap& sized, double x, double y, double angle, TBitmap& target, int R, int G, int B) {
  EngineHost& h = Host();
  const int keep = 255 - h.Param(3);
  for (int j = 0; j < sized.Height(); ++j) {
    u8* p = sized.ScanLine(j);
    for (int i = 0; i < sized.Width(); ++i, p += 4) p[3] = u8(p[3] * keep / 255);
  }

  const int turn = int(Floor(angle));
  TBitmap turned;
  if (h.UsePlgBltRotation) {
    sized.SetPixelFormat(PixelFormat::pf32bit);
    RotatePlg(sized, float(turn), true, clBlack);
    turned = std::move(sized);
  } else {
    RotateInto32(sized, turned, turn);
  }

  const int bw = turned.Width(), bh = turned.Height();
  const int left = int(Floor(x)) - bw / 2, top = int(Floor(y)) - bh / 2;
  const int C[3] = {B, G, R};  // in the pictures' byte order
  const int tw = target.Width(), th = target.Height();
  const int tb = target.BytesPerPixel();
  for (int j = 0; j < bh; ++j) {
    const int ty = top + j;
    if (ty < 0 || ty >= th) continue;
    const u8* s = turned.ScanLine(j);
    u8* row = target.ScanLine(ty);
    for (int i = 0; i < bw; ++i, s += 4) {
      const int a = s[3];
      const int tx = left + i;
      if (a == 0 || tx < 0 || tx >= tw) continue;
      u8* t = row + std::size_t(tx) * tb;
      for (int c = 0; c < 3; ++c) {
        const int coloured = (255 - s[c]) * C[c] / 255;
        t[c] = u8(((255 - a) * t[c] + coloured * a) / 255);
      }
    }
  }
}

void StampWith(TBitmap& brush, double x, double y, double width, double height, double angle, TBitmap& target,
               int R, int G, int B) {
  const std::int64_t w = Floor(width), hgt = Floor(height);
  if (w <= 0 || hgt <= 0 || brush.Empty() || target.Empty()) return;
  TBitmap sized(int(w), int(hgt), PixelFormat::pf32bit);
  ResizeNearest32(brush, sized);
  LayStroke(sized, x, y, angle, target, R, G, B);
}

}  // namespace

std::array<TPoint, 4> RotatedRectCorners(double cx, double cy, double a, double b, double angle) {
  const double t = angle * kPi / 180.0;
  const double d = std::sqrt((a / 2) * (a / 2) + (b / 2) * (b / 2));
  // ArcTan(b / a); a rectangle with no extent at all is a point.
  const double g = (a == 0 && b == 0) ? 0.0 : std::atan(b / a);
  return {{
      {RoundInt(cx - d * std::cos(g + t)), RoundInt(cy - d * std::sin(g + t))},
      {RoundInt(cx + d * std::cos(g - t)), RoundInt(cy - d * std::sin(g - t))},
      {RoundInt(cx + d * std::cos(g + t)), RoundInt(cy + d * std::sin(g + t))},
      {RoundInt(cx - d * std::cos(g - t)), RoundInt(cy + d * std::sin(g - t))},
  }};
}

RectBounds DrawRotatedRect(double cx, double cy, double width, double height, double angle, TBitmap& target,
                           TColor colour) {
  const std::array<TPoint, 4> corners = RotatedRectCorners(cx, cy, width, height, angle);
  TCanvas canvas(target);
  canvas.PenColor = colour;
  canvas.BrushColor = colour;
  canvas.Polygon(corners);
  const double t = angle * kPi / 180.0;
  const double as = std::fabs(std::sin(t)), ac = std::fabs(std::cos(t));
  const int pw = RoundInt(height * as + width * ac);
  const int ph = RoundInt(height * ac + width * as);
  const int x = RoundInt(cx), y = RoundInt(cy);
  return {x - pw / 2, y - ph / 2, x + pw / 2, y + ph / 2};
}

void StampStandardBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                              int R, int G, int B, int brush) {
  TRepository& store = Host().Repository();
  TBitmap* brushes[4] = {&store.Painting4Brush1, &store.Painting4Brush2, &store.Painting4Brush3,
                         &store.Painting4Brush4};
  if (brush < 0 || brush > 3) return;
  StampWith(*brushes[brush], x, y, width, height, angle, target, R, G, B);
}

void StampCustomBrushStroke(double x, double y, double width, double height, double angle, TBitmap& target,
                            int R, int G, int B, int index) {
  EngineHost& h = Host();
  const std::vector<TBitmap>& list = h.CustomBrushes();
  if (index < 0 || std::size_t(index) >= list.size()) return;
  TRepository& store = h.Repository();
  // The slot holds the brush in use; copying it again when it already does changes nothing.
  if (!(store.Painting4Brush == list[std::size_t(index)])) store.SetPainting4Brush(list[std::size_t(index)]);
  StampWith(store.Painting4Brush, x, y, width, height, angle, target, R, G, B);
}

std::string SvgPolygonLine(double cx, double cy, double width, double height, double angle, TColor colour,
                           int p3) {
  const double opacity = double(Round(double(255 - p3) / 255.0 * 100.0)) / 100.0;
  char number[32];
  // Shortest form that reads back as the same value, always with a point.
  const auto written = std::to_chars(number, number + sizeof number, opacity);
  const std::string o(number, written.ptr);

  const std::array<TPoint, 4> p = RotatedRectCorners(cx, cy, width, height, angle);
  std::string line = "<polygon points=\"";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) line += ',';
    line += std::to_string(p[std::size_t(i)].X) + ',' + std::to_string(p[std::size_t(i)].Y);
  }
  line += "\" style=\"fill:rgb(" + std::to_string(GetRValue(colour)) + ',' + std::to_string(GetGValue(colour)) +
          ',' + std::to_string(GetBValue(colour)) + ")\" fill-opacity=\"" + o + "\" />";
  return line;
}

void SvgRotatedRect(double cx, double cy, double width, double height, double angle, TColor colour) {
  Strokes().SvgLines.push_back(SvgPolygonLine(cx, cy, width, height, angle, colour, Host().Param(3)));
}
