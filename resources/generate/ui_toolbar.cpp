// The main window's toolbar: seventeen 32 x 32 icons, the greyed undo and redo, and the 48 x 48
// hover highlight. Each icon is a few flat shapes with a soft shadow and a light top-down
// sheen, drawn from signed distances so that every edge is antialiased the same way.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "resources/generate/ui.h"
#include "resources/generate/ui_draw.h"

using namespace ui;

namespace {
using Shape = std::function<double(double, double)>;

struct Layer {
  Shape shape;
  Rgb colour;
};

// Distance to the part of a ring (centre, radius, half width) between two angles (radians,
// counter-clockwise from +x with y pointing down, so angles grow clockwise on screen).
double RingArc(double px, double py, double cx, double cy, double r, double hw, double a0, double a1) {
  const double a = std::atan2(py - cy, px - cx);
  auto inside = [&](double t) {
    while (t < a0) t += 2 * M_PI;
    return t <= a1;
  };
  if (inside(a)) return std::fabs(Circle(px, py, cx, cy, r)) - hw;
  const double e0 = std::hypot(px - (cx + r * std::cos(a0)), py - (cy + r * std::sin(a0)));
  const double e1 = std::hypot(px - (cx + r * std::cos(a1)), py - (cy + r * std::sin(a1)));
  return std::min(e0, e1) - hw;
}

double Union(std::initializer_list<double> ds) { return *std::min_element(ds.begin(), ds.end()); }

// `under` paints what lies beneath the icon (a glow) before its shadow.
TBitmap Draw(const std::vector<Layer>& layers, int size = 32, const std::function<void(Canvas&)>& under = {}) {
  Canvas c(size, size);
  if (under) under(c);
  // One shadow for the whole icon, down and right.
  ForBox(size, size, 0, 0, size, size, [&](int x, int y, double px, double py) {
    double d = 1e9;
    for (const Layer& l : layers) d = std::min(d, l.shape(px - 1.0, py - 1.3));
    c.Over(x, y, Rgb{}, 0.35 * Clamp01(0.6 - d / 1.5));
  });
  for (const Layer& l : layers)
    ForBox(size, size, 0, 0, size, size, [&](int x, int y, double px, double py) {
      const double d = l.shape(px, py);
      const double cover = Coverage(d);
      if (cover <= 0) return;
      // A darker rim and a sheen that fades from the top.
      const double rim = 1.0 - 0.35 * Clamp01(1.0 - (-d) / 1.2);
      const Rgb sheen = Mix(l.colour, Bytes(255, 255, 255), 0.22 * (1.0 - py / size));
      c.Over(x, y, Scale(sheen, rim), cover);
    });
  return c.ToAlpha();
}

// The greyed picture of an icon: its own shapes in a flat light grey, half transparent.
TBitmap Greyed(const std::vector<Layer>& layers) {
  std::vector<Layer> grey;
  for (const Layer& l : layers) grey.push_back({l.shape, Mix(Bytes(150, 150, 150), l.colour, 0.15)});
  TBitmap b = Draw(grey);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x * 4 + 3] = std::uint8_t(b.ScanLine(y)[x * 4 + 3] / 2);
  return b;
}

const Rgb kBlue = Bytes(70, 140, 220), kYellow = Bytes(240, 190, 70), kPaper = Bytes(240, 240, 235),
          kGreen = Bytes(90, 180, 100), kRed = Bytes(220, 80, 70), kGrey = Bytes(120, 125, 135),
          kDark = Bytes(105, 112, 125), kOrange = Bytes(235, 140, 60), kBrown = Bytes(150, 100, 60),
          kOutline = Bytes(62, 70, 86);

// A curved arrow for undo (dir -1, pointing left) and redo (dir 1).
std::vector<Layer> ArrowLayers(int dir, Rgb colour) {
  const double cx = 16, cy = 18;
  auto mirror = [dir](double x) { return dir > 0 ? x : 32 - x; };
  return {{[=](double x, double y) {
             const double mx = mirror(x);
             const double arc = RingArc(mx, y, cx, cy, 8, 2.2, M_PI, 2 * M_PI);
             const double head = Polygon(mx, y, {{19.0, 18.0}, {29.0, 18.0}, {24.0, 25.0}});
             return Union({arc, head});
           },
           colour}};
}

// A magnifier with a mark inside: 0 minus, 1 plus, 2 a square (actual size or fit).
std::vector<Layer> MagnifierLayers(int mark) {
  std::vector<Layer> l = {
      {[](double x, double y) { return Capsule(x, y, 19.5, 19.5, 27.5, 27.5, 2.6); }, kDark},
      {[](double x, double y) { return std::fabs(Circle(x, y, 13, 13, 9)) - 1.8; }, kGrey},
      {[](double x, double y) { return Circle(x, y, 13, 13, 7.2); }, Bytes(200, 225, 245)},
  };
  if (mark == 0 || mark == 1)
    l.push_back({[mark](double x, double y) {
                   double d = Capsule(x, y, 9, 13, 17, 13, 1.3);
                   if (mark == 1) d = std::min(d, Capsule(x, y, 13, 9, 13, 17, 1.3));
                   return d;
                 },
                 kBlue});
  else
    l.push_back({[](double x, double y) { return std::fabs(RoundBox(x, y, 13, 13, 3.6, 3.6, 0.5)) - 0.8; }, kBlue});
  return l;
}

std::vector<Layer> IconLayers(int n) {
  switch (n) {
    case 1:  // open: a folder
      return {{[](double x, double y) { return RoundBox(x, y, 12, 9, 7, 3, 1.5); }, kYellow},
              {[](double x, double y) { return RoundBox(x, y, 16, 18, 13, 9, 1.5); }, kYellow},
              {[](double x, double y) { return Polygon(x, y, {{7, 14}, {30, 14}, {27, 27}, {3, 27}}); },
               Bytes(250, 210, 110)}};
    case 2:  // save: a disk
      return {{[](double x, double y) { return RoundBox(x, y, 16, 16, 12.5, 12.5, 2); }, kBlue},
              {[](double x, double y) { return RoundBox(x, y, 16, 9, 7, 5, 0.5); }, kPaper},
              {[](double x, double y) { return RoundBox(x, y, 16, 22, 8, 5.5, 1); }, kDark}};
    case 3:  // copy: two sheets, each with a dark edge so that they stand out on light toolbars too
      return {{[](double x, double y) { return RoundBox(x, y, 12, 12, 9, 10.5, 1.6); }, kOutline},
              {[](double x, double y) { return RoundBox(x, y, 12, 12, 7.6, 9.1, 1.0); }, Bytes(190, 205, 228)},
              {[](double x, double y) { return RoundBox(x, y, 19, 19, 9, 10.5, 1.6); }, kOutline},
              {[](double x, double y) { return RoundBox(x, y, 19, 19, 7.6, 9.1, 1.0); }, kPaper},
              {[](double x, double y) {
                 return Union({Capsule(x, y, 15, 15, 23, 15, 0.8), Capsule(x, y, 15, 19, 23, 19, 0.8),
                               Capsule(x, y, 15, 23, 21, 23, 0.8)});
               },
               kBlue}};
    case 4:  // paste: a clipboard
      return {{[](double x, double y) { return RoundBox(x, y, 16, 17.5, 11, 12.5, 2); }, kBrown},
              {[](double x, double y) { return RoundBox(x, y, 16, 19, 8, 9.5, 0.8); }, kPaper},
              {[](double x, double y) { return RoundBox(x, y, 16, 5.5, 5, 2.5, 1.2); }, kGrey}};
    case 5:
      return ArrowLayers(-1, kGreen);
    case 6:
      return ArrowLayers(1, kGreen);
    case 7:  // crop: two crossing corners
      return {{[](double x, double y) {
                 return Union({Capsule(x, y, 9, 3, 9, 23, 1.8), Capsule(x, y, 9, 23, 29, 23, 1.8),
                               Capsule(x, y, 3, 9, 23, 9, 1.8), Capsule(x, y, 23, 9, 23, 29, 1.8)});
               },
               kDark}};
    case 8:  // modify source: three sliders
      return {{[](double x, double y) {
                 return Union({Capsule(x, y, 5, 8, 27, 8, 1.1), Capsule(x, y, 5, 16, 27, 16, 1.1),
                               Capsule(x, y, 5, 24, 27, 24, 1.1)});
               },
               kGrey},
              {[](double x, double y) {
                 return Union({Circle(x, y, 11, 8, 3.2), Circle(x, y, 21, 16, 3.2), Circle(x, y, 14, 24, 3.2)});
               },
               kOrange}};
    case 9:  // drawing parameters: a pencil
      return {{[](double x, double y) { return Capsule(x, y, 9, 23, 24, 8, 3.6); }, kYellow},
              {[](double x, double y) { return Polygon(x, y, {{4.0, 28.0}, {5.6, 21.0}, {11.0, 26.4}}); },
               Bytes(235, 205, 160)},
              {[](double x, double y) { return Capsule(x, y, 25, 7, 27, 5, 3.4); }, Bytes(230, 130, 150)}};
    case 10:  // add text: a letter T
      return {{[](double x, double y) {
                 return Union({RoundBox(x, y, 16, 6.5, 11, 2.5, 0.8), RoundBox(x, y, 16, 17, 2.8, 11, 0.8)});
               },
               kDark}};
    case 11:  // print: a printer
      return {{[](double x, double y) { return RoundBox(x, y, 16, 8, 8, 5, 0.5); }, kPaper},
              {[](double x, double y) { return RoundBox(x, y, 16, 17, 13, 6.5, 2); }, kGrey},
              {[](double x, double y) { return RoundBox(x, y, 16, 24, 8, 5, 0.5); }, kPaper}};
    case 12:  // about: i in a circle
      return {{[](double x, double y) { return Circle(x, y, 16, 16, 13); }, kBlue},
              {[](double x, double y) {
                 return Union({Circle(x, y, 16, 9.5, 2.2), Capsule(x, y, 16, 14.5, 16, 23, 1.9)});
               },
               kPaper}};
    case 13:  // online help: a question mark in a circle
      return {{[](double x, double y) { return Circle(x, y, 16, 16, 13); }, kGreen},
              {[](double x, double y) {
                 return Union({RingArc(x, y, 16, 12, 4.8, 1.8, M_PI, 2.5 * M_PI), Capsule(x, y, 16, 16.8, 16, 19, 1.8),
                               Circle(x, y, 16, 24, 2.1)});
               },
               kPaper}};
    case 14:  // a coffee: a white cup with a dark edge, dark coffee and warm steam
      return {{[](double x, double y) { return std::fabs(Circle(x, y, 24, 18, 4)) - 2.0; }, kOutline},
              {[](double x, double y) { return RoundBox(x, y, 14, 18, 10.2, 10.2, 3.6); }, kOutline},
              {[](double x, double y) { return RoundBox(x, y, 14, 18, 8.8, 8.8, 2.8); }, kPaper},
              {[](double x, double y) { return RoundBox(x, y, 14, 11.5, 7, 1.8, 1); }, Bytes(110, 65, 35)},
              {[](double x, double y) {
                 return Union({Capsule(x, y, 11, 2, 11, 6, 1.0), Capsule(x, y, 16, 1, 16, 6, 1.0)});
               },
               kOrange}};
    case 15:
      return MagnifierLayers(0);
    case 16:
      return MagnifierLayers(2);
    case 17:
      return MagnifierLayers(1);
    default:
      return {};
  }
}
}  // namespace

TBitmap PaintToolbarIcon(int n) { return Draw(IconLayers(n)); }

TBitmap PaintScriptIcon(bool highlighted) {
  // A rolled script: a sheet with written lines between two rolls; the highlighted picture is
  // the same in brighter colours on a soft glow.
  const Rgb paper = highlighted ? Bytes(255, 250, 225) : Bytes(236, 228, 200);
  const Rgb roll = highlighted ? Bytes(250, 200, 90) : Bytes(205, 150, 70);
  const Rgb ink = highlighted ? Bytes(40, 110, 200) : Bytes(70, 90, 120);
  std::vector<Layer> layers = {
      {[](double x, double y) { return RoundBox(x, y, 14, 14, 8.6, 10.6, 1.2); }, kOutline},
      {[](double x, double y) { return RoundBox(x, y, 14, 14, 7.4, 9.4, 0.8); }, paper},
      {[](double x, double y) { return Union({Capsule(x, y, 5, 4.5, 23, 4.5, 2.4), Capsule(x, y, 5, 23.5, 23, 23.5, 2.4)}); },
       roll},
      {[](double x, double y) {
         return Union({Capsule(x, y, 9, 10, 19, 10, 0.75), Capsule(x, y, 9, 14, 19, 14, 0.75),
                       Capsule(x, y, 9, 18, 16, 18, 0.75)});
       },
       ink}};
  if (!highlighted) return Draw(layers, 28);
  return Draw(layers, 28, [](Canvas& c) {
    ForBox(28, 28, 0, 0, 28, 28, [&](int x, int y, double px, double py) {
      const double d = RoundBox(px, py, 14, 14, 12.5, 12.5, 5);
      c.Over(x, y, Bytes(150, 200, 255), 0.35 * Clamp01(1.0 - std::fabs(d + 3.0) / 7.0));
    });
  });
}

TBitmap PaintToolbarIconOff(int n) { return Greyed(IconLayers(n)); }

TBitmap PaintToolbarHighlight() {
  // A soft glowing rounded square with a thin bright edge.
  Canvas c(48, 48);
  ForBox(48, 48, 0, 0, 48, 48, [&](int x, int y, double px, double py) {
    const double d = RoundBox(px, py, 24, 24, 21, 21, 7);
    const double glow = 0.30 * Clamp01(1.0 - std::fabs(d + 4.0) / 10.0) + 0.18 * Coverage(d);
    c.Over(x, y, Bytes(150, 200, 255), glow);
    c.Over(x, y, Bytes(220, 240, 255), 0.55 * Coverage(std::fabs(d) - 0.6));
  });
  return c.ToAlpha();
}

// --- The parameters window's painting buttons and the high-resolution window's icon ---

namespace {
// A small landscape photo: frame, sky, hill and sun, in the box centred at (cx, cy).
std::vector<Layer> PhotoLayers(double cx, double cy, double hw, double hh) {
  const double sunX = cx + hw * 0.45, sunY = cy - hh * 0.35, sunR = hh * 0.28;
  return {{[=](double x, double y) { return RoundBox(x, y, cx, cy, hw, hh, 2); }, kOutline},
          {[=](double x, double y) { return RoundBox(x, y, cx, cy, hw - 1.6, hh - 1.6, 1); }, Bytes(150, 200, 245)},
          {[=](double x, double y) { return Circle(x, y, sunX, sunY, sunR); }, kYellow},
          {[=](double x, double y) {
             return std::max(Circle(x, y, cx - hw * 0.35, cy + hh * 1.6, hh * 1.35),
                             RoundBox(x, y, cx, cy, hw - 1.6, hh - 1.6, 1));
           },
           kGreen}};
}
}  // namespace

TBitmap PaintHighResolutionButton() {
  // The photo with an "HD" badge over its lower right corner.
  std::vector<Layer> l = PhotoLayers(20, 18, 16, 13);
  l.push_back({[](double x, double y) { return RoundBox(x, y, 31, 34, 14.5, 10.5, 3); }, kOutline});
  l.push_back({[](double x, double y) { return RoundBox(x, y, 31, 34, 13, 9, 2.2); }, kRed});
  l.push_back({[](double x, double y) {
                 return Union({Capsule(x, y, 21, 29, 21, 39, 1.5), Capsule(x, y, 27, 29, 27, 39, 1.5),
                               Capsule(x, y, 21, 34, 27, 34, 1.5), Capsule(x, y, 31.5, 29, 31.5, 39, 1.5),
                               Capsule(x, y, 31.5, 29, 34, 29, 1.5), Capsule(x, y, 31.5, 39, 34, 39, 1.5),
                               RingArc(x, y, 34, 34, 5, 1.5, -M_PI / 2, M_PI / 2)});
               },
               kPaper});
  return Draw(l, 48);
}

TBitmap PaintSvgButton() {
  // A drawing file with a vector path on it as a drawing program shows it: a curve through
  // square nodes, and the top node's tangent handle with its round ends.
  const double cx = 24, cy = 50, r = 23;
  const double a0 = -142 * M_PI / 180, a1 = -38 * M_PI / 180;
  const double x0 = cx + r * std::cos(a0), y0 = cy + r * std::sin(a0);
  const double x1 = cx + r * std::cos(a1), y1 = cy + r * std::sin(a1);
  auto nodes = [=](double x, double y, double half) {
    return Union({RoundBox(x, y, x0, y0, half, half, 0.6), RoundBox(x, y, x1, y1, half, half, 0.6),
                  RoundBox(x, y, cx, cy - r, half, half, 0.6)});
  };
  auto sheet = [](double x, double y, double grow) {
    return Polygon(x, y, {{10 - grow, 3 - grow}, {31 + grow * 0.4, 3 - grow}, {39 + grow, 11 - grow * 0.4},
                          {39 + grow, 45 + grow}, {10 - grow, 45 + grow}});
  };
  return Draw({{[=](double x, double y) { return sheet(x, y, 1.4); }, kOutline},
               {[=](double x, double y) { return sheet(x, y, 0); }, kPaper},
               {[](double x, double y) { return Polygon(x, y, {{31, 3}, {39, 11}, {31, 11}}); }, Bytes(200, 205, 215)},
               {[=](double x, double y) { return Capsule(x, y, 10, cy - r, 38, cy - r, 0.9); }, kGrey},
               {[=](double x, double y) { return Union({Circle(x, y, 10, cy - r, 3), Circle(x, y, 38, cy - r, 3)}); },
                kOrange},
               {[=](double x, double y) { return RingArc(x, y, cx, cy, r, 2.3, a0, a1); }, kBlue},
               {[=](double x, double y) { return nodes(x, y, 4.2); }, kOutline},
               {[=](double x, double y) { return nodes(x, y, 2.8); }, kPaper}},
              48);
}

TBitmap PaintHighResolutionIcon() {
  // The photo with four arrows pointing out of its corners: the same picture, larger.
  std::vector<Layer> l = PhotoLayers(24, 24, 11.5, 9);
  l.push_back({[](double x, double y) {
                 double d = 1e9;
                 for (int sx : {-1, 1})
                   for (int sy : {-1, 1}) {
                     const double tx = 24 + sx * 21.5, ty = 24 + sy * 21.5;
                     d = std::min({d, Capsule(x, y, tx - sx * 4, ty - sy * 4, tx - sx * 10, ty - sy * 10, 1.7),
                                   Polygon(x, y, {{tx, ty}, {tx - sx * 8.5, ty}, {tx, ty - sy * 8.5}})});
                   }
                 return d;
               },
               kOrange});
  return Draw(l, 48);
}
