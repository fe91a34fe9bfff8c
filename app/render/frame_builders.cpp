/*
 * Finds the built-in frame pictures by number, keeps the two used last decoded, and puts a frame
 * around a picture in three ways: a realistic frame, a tinted coloured frame, or the user's
 * transparent frame. For the two built-in kinds, BuiltinFrame supplies the bitmap, MeasureFrame
 * finds its light inner area from the middle lines, and AddPictureFrame scales the frame so that
 * area fits the picture. For the transparent frame, FindFrameHole finds the hole from the alpha
 * channel, ScaleFrameToHole scales the frame to the picture, and the frame is drawn over it. Both
 * built-in builders then record the new result size and reset the panes' zoom and centring.
 */
#include "app/render/frame_builders.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>

#include "engine/contract.h"
#include "engine/host.h"
#include "engine/operations/geometry.h"
#include "engine/store/builtin_picture.h"
#include "platform/graphics/arith.h"
#include "platform/graphics/raster.h"

namespace {
// Frame picture of each realistic frame number 1..12, and of each coloured frame number 1..5.
const char* const kRealistic[] = {"Frame1", "Frame2", "Frame3",  "Frame4",  "Frame5",  "Frame6",
                                  "Frame7", "Frame10", "Frame11", "frame12", "frame13", "frame14"};
// Indexed by coloured frame number minus one; several entries reuse pictures of the realistic
// list.
const char* const kColoured[] = {"Frame1", "Frame2", "Frame8", "Frame6", "Frame7"};

std::string FrameFile(const char* name) { return std::string("TForm5/") + name + ".jpg"; }

// Reads the fourth byte of a pixel, so `frame32` must be 32-bit; callers convert first.
bool Opaque(const TBitmap& frame32, int x, int y) { return frame32.ScanLine(y)[std::size_t(x) * 4 + 3] > 253; }
}  // namespace

std::string RealisticFramePicture(int number) {
  // Any number outside 1..12 gives the first realistic frame, never an out-of-range index.
  return FrameFile(number >= 1 && number <= 12 ? kRealistic[number - 1] : kRealistic[0]);
}

std::string ColouredFramePicture(int number) {
  return FrameFile(number >= 1 && number <= 5 ? kColoured[number - 1] : kColoured[0]);
}

// Returns a reference into the cache. A hit is moved to the front with splice, which keeps the
// node, so a reference already handed out stays valid until two other frames have been decoded
// after it.
const TBitmap& BuiltinFrame(const std::string& picture) {
  // The two frames used last: the preview and the render usually ask for the same one.
  static std::list<std::pair<std::string, TBitmap>> cache;
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->first == picture) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().second;
    }
  // A frame that cannot be decoded is a plain light square: the picture then has no frame.
  TBitmap decoded = BuiltinPicture(picture, PixelFormat::pf24bit, TBitmap(4, 3));
  // Evicts the least recently used entry before adding, so the cache never holds more than two
  // frames.
  if (cache.size() >= 2) cache.pop_back();
  cache.emplace_front(picture, std::move(decoded));
  return cache.front().second;
}

TFrameMargins MeasureFrame(const TBitmap& frame) {
  TFrameMargins m;
  const int fw = frame.Width(), fh = frame.Height();
  if (fw <= 0 || fh <= 0) return m;
  const int cx = fw / 2, cy = fh / 2;
  auto light = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < fw && y < fh && IsLightFramePixel(frame.ScanLine(y) + std::size_t(x) * 3);
  };
  // Walks left from the quarter point while pixels stay light; Left ends at the outermost light
  // column, at least 1, or stays 0 when the quarter point itself is dark.
  for (int x = fw / 4; light(x, cy) && x > 0; --x) m.Left = x;
  // Example: fw 400, light from 50 to 349. The walk stops at 349, so Right = 400 - 349 - 3 = 48,
  // while Left is 50.
  for (int x = fw - fw / 4; light(x, cy) && x < fw - 1; ++x) m.Right = fw - x - 3;
  for (int y = fh / 4; light(cx, y) && y > 0; --y) m.Top = y;
  for (int y = fh - fh / 4; light(cx, y) && y < fh - 1; ++y) m.Bottom = fh - y - 3;
  return m;
}

void TintPicture(TBitmap& picture, const std::array<int, 3>& tint) {
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, p += 3) {
      // Pixels are stored blue, green, red, so tint[0] (red) goes to byte 2.
      p[2] = std::uint8_t(ClampByte(p[2] + tint[0]));
      p[1] = std::uint8_t(ClampByte(p[1] + tint[1]));
      p[0] = std::uint8_t(ClampByte(p[0] + tint[2]));
    }
  }
}

TBitmap ScaledCopy(const TBitmap& source, double scale) {
  TBitmap scaled(int(std::max<std::int64_t>(Round(source.Width() * scale), 1)),
                 int(std::max<std::int64_t>(Round(source.Height() * scale), 1)));
  TCanvas(scaled).StretchDraw(Rect(0, 0, scaled.Width(), scaled.Height()), source);
  return scaled;
}

void AddPictureFrame(TBitmap& picture, TBitmap frame, const std::array<int, 3>* tint) {
  HourGlass hourGlass;
  frame.SetPixelFormat(PixelFormat::pf24bit);
  picture.SetPixelFormat(PixelFormat::pf24bit);
  const std::int64_t w = picture.Width(), h = picture.Height();
  // Only a landscape frame around a portrait picture is turned; other orientations are used as
  // they are.
  if (w < h && frame.Height() < frame.Width()) Rotate90InPlace(frame, 90);
  const std::int64_t fw = frame.Width(), fh = frame.Height();
  const TFrameMargins m = MeasureFrame(frame);
  // Each margin is at most a quarter of the frame, so the inner sizes are never 0. Products in
  // 64 bits: a picture of 107374 pixels or more would overflow 32.
  const std::int64_t innerW = fw - (m.Left + m.Right), innerH = fh - (m.Top + m.Bottom);
  // Scale factors in units of 1/20000. Example: w 600, innerW 302 gives sx 39735, ow = 400 * 39735
  // / 20000 = 794, and the picture is drawn at x = 50 * 39735 / 20000 = 99.
  const std::int64_t sx = w * 20000 / innerW, sy = h * 20000 / innerH;
  const int ow = int(std::max<std::int64_t>(fw * sx / 20000, 1));
  const int oh = int(std::max<std::int64_t>(fh * sy / 20000 - 1, 1));
  if (tint) TintPicture(frame, *tint);
  TBitmap out(ow, oh);
  SmoothResize(frame, out);
  // Frees the unscaled frame before the picture is drawn, so only the scaled copy and the picture
  // stay in memory.
  frame = TBitmap();
  TCanvas(out).Draw(int(m.Left * sx / 20000), int(m.Top * sy / 20000), picture);
  picture = std::move(out);
}

namespace {
void FinishPictureFrame(const TBitmap& picture) {
  EngineHost& host = Host();
  host.ResultWidth = picture.Width();
  host.ResultHeight = picture.Height();
  host.ZoomTo100();
  host.CenterImages();
}
}  // namespace

void AddFrame(TBitmap& picture, int number) {
  AddPictureFrame(picture, BuiltinFrame(RealisticFramePicture(number)), nullptr);
  FinishPictureFrame(picture);
}

void AddColorFrame(TBitmap& picture, int number) {
  const TFrameSettings s = Host().FrameSettings();
  const std::array<int, 3> tint = {s.Tint[0], s.Tint[1], s.Tint[2]};
  AddPictureFrame(picture, BuiltinFrame(ColouredFramePicture(number)), &tint);
  FinishPictureFrame(picture);
}

TFrameHole FindFrameHole(const TBitmap& frame32, bool autoFit) {
  const int fw = frame32.Width(), fh = frame32.Height();
  // Frames too small for the searches keep the whole frame as their hole.
  TFrameHole whole{0, fw, 0, fh};
  if (!autoFit || fw <= 0 || fh <= 0) return whole;
  TFrameHole hole = whole;
  const int cx = fw / 2, cy = fh / 2;
  // Each search starts 10 pixels from the centre. The side is set before the opacity test, so it
  // ends one pixel beyond the first opaque pixel. With no opaque pixel the sides end at 0 and fw -
  // 1 (or 0 and fh - 1), and they stay at the whole frame when the frame is under about 22 pixels.
  for (int x = cx - 10; x >= 1; --x) {
    hole.Left = x - 1;
    if (Opaque(frame32, x, cy)) break;
  }
  for (int x = cx + 10; x <= fw - 2; ++x) {
    hole.Right = x + 1;
    if (Opaque(frame32, x, cy)) break;
  }
  for (int y = cy - 10; y >= 1; --y) {
    hole.Top = y - 1;
    if (Opaque(frame32, cx, y)) break;
  }
  for (int y = cy + 10; y <= fh - 2; ++y) {
    hole.Bottom = y + 1;
    if (Opaque(frame32, cx, y)) break;
  }
  if (hole.Right - hole.Left < 50 || hole.Bottom - hole.Top < 50) return whole;
  return hole;
}

namespace {
// The frame scaled so that its hole takes a w x h area: the scaled frame and the ratios.
struct ScaledFrame {
  TBitmap frame;
  TFrameHole hole;
  double rx = 1, ry = 1;
};

ScaledFrame ScaleFrameToHole(const TBitmap& frame, bool autoFit, double w, double h) {
  ScaledFrame s;
  TBitmap f = frame;
  f.SetPixelFormat(PixelFormat::pf32bit);
  s.hole = FindFrameHole(f, autoFit);
  // The hole is at least 50 pixels wide, or the whole frame. Both callers return early on an empty
  // frame, so the divisor is never 0.
  s.rx = w / double(s.hole.Right - s.hole.Left);
  s.ry = h / double(s.hole.Bottom - s.hole.Top);
  s.frame = TBitmap(int(std::max<std::int64_t>(Round(f.Width() * s.rx), 1)),
                    int(std::max<std::int64_t>(Round(f.Height() * s.ry), 1)), PixelFormat::pf32bit);
  ResizeNearest32(f, s.frame);
  return s;
}
}  // namespace

void AddCustomFrame(TBitmap& picture, const TBitmap& frame, bool autoFit) {
  if (frame.Empty() || picture.Empty()) return;
  picture.SetPixelFormat(PixelFormat::pf24bit);
  ScaledFrame s = ScaleFrameToHole(frame, autoFit, picture.Width(), picture.Height());
  TBitmap framed(s.frame.Width(), s.frame.Height());
  TCanvas canvas(framed);
  // The picture goes down first at the scaled hole corner; the frame drawn after it covers the
  // picture's edges wherever the frame is opaque.
  canvas.Draw(int(Round(s.hole.Left * s.rx)), int(Round(s.hole.Top * s.ry)), picture);
  canvas.Draw(0, 0, s.frame);
  picture = std::move(framed);
}

void PreviewCustomFrame(TBitmap& preview, const TBitmap& source, const TBitmap& frame, bool autoFit, int margin,
                        TColor fill, const TBitmap& backdrop) {
  preview.SetPixelFormat(PixelFormat::pf24bit);
  preview.SetSize(200, 200);
  TCanvas view(preview);
  view.Draw(0, 0, backdrop);
  if (frame.Empty() || source.Empty()) return;
  // Large pictures are framed at about twice the preview's size: the square shows no more.
  const double full = double(std::max(source.Width(), source.Height()) + margin);
  // Example: a 2000 x 1000 source with no margin gives scale 0.2, so the frame is built around a
  // 400 x 200 copy.
  const double scale = std::min(1.0, 400.0 / full);
  const TBitmap* s0 = &source;
  TBitmap reduced;
  int m = margin;
  if (scale < 1.0) {
    reduced = ScaledCopy(source, scale);
    s0 = &reduced;
    // The margin is scaled with the picture, so the band keeps its proportion to the picture.
    m = int(Round(margin * scale));
  }
  ScaledFrame s = ScaleFrameToHole(frame, autoFit, s0->Width() + m, s0->Height() + m);
  TBitmap k(s.frame.Width(), s.frame.Height());
  TCanvas canvas(k);
  canvas.BrushColor = fill;
  canvas.FillRect(Rect(int(Round(s.hole.Left * s.rx)), int(Round(s.hole.Top * s.ry)), int(Round(s.hole.Right * s.rx)),
                       int(Round(s.hole.Bottom * s.ry))));
  // The picture sits m / 2 in from the hole's corner (integer halving), so the fill shows as the
  // margin around it.
  canvas.Draw(int(Round(s.hole.Left * s.rx + m / 2)), int(Round(s.hole.Top * s.ry + m / 2)), *s0);
  canvas.Draw(0, 0, s.frame);
  if (k.Width() > k.Height()) {
    // Fits the longer side to 200 and centres the other. Example: k 500 x 250 gives r 2, h 100, y0
    // 50.
    const double r = double(k.Width()) / k.Height();
    const int h = int(Round(200 / r)), y0 = (200 - h) / 2;
    view.StretchDraw(Rect(0, y0, 200, y0 + h), k);
  } else {
    const double r = double(k.Height()) / k.Width();
    const int w = int(Round(200 / r)), x0 = (200 - w) / 2;
    view.StretchDraw(Rect(x0, 0, x0 + w, 200), k);
  }
}
