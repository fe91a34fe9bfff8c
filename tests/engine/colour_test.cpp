// Colour model and tone adjustments: HLS conversions, pixel-wise adjustments, mean colour and
// the two HLS boosts (checked against plain per-pixel versions).
#include <gtest/gtest.h>

#include "common/test_pictures.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>

#include "engine/operations/colour.h"
#include "engine/headless_host.h"
#include "platform/graphics/arith.h"

namespace {

// Pumps count; the pump numbered `stopAt` raises the stop flag.
struct StopHost : HeadlessHost {
  int stopAt = -1;
  void ProcessMessages() override {
    if (++Pumps == stopAt) AbortRender = true;
  }
};

struct ColourTest : ::testing::Test {
  StopHost host;
  void SetUp() override { SetHost(&host); }
  void TearDown() override { SetHost(nullptr); }
};

// Plain per-pixel versions of the two HLS boosts.
TColor LiteralBoost(int r, int g, int b) {
  int hue, lum, sat;
  ColorRGBToHLS(RGB(r, g, b), hue, lum, sat);
  if (sat > 10) sat = std::min(sat * ((255 - sat) / 7 + 100) / 100, 240);
  if (lum > 10) lum = std::min(lum * ((255 - lum) / 28 + 100) / 100, 240);
  return ColorHLSToRGB(hue, lum, sat);
}

TColor LiteralVibrance(int r, int g, int b, int amount, int* usedAmount = nullptr) {
  int h, s, l;
  ConvertRGBToHLS(r, g, b, h, s, l);
  if (s > 5) {
    int f = (h <= 80 || h >= 140) ? amount : amount * 3 / 5;
    if (usedAmount) *usedAmount = f;
    s = int(std::min<std::int64_t>(Round(s * (double(120 - std::abs(s - 120)) / 120.0 * f / 100.0 + 1.0)), 240));
  }
  if (l > 10) l = std::min(((255 - l) / 50 + 100) * l / 100, 240);
  int r2, g2, b2;
  ConvertHLSToRGB(h, s, l, r2, g2, b2);
  return RGB(r2, g2, b2);
}

}  // namespace

TEST(HlsModel, KnownValues) {
  struct ToHls {
    int r, g, b, h, s, l;
  } toHls[] = {{255, 0, 0, 0, 240, 120}, {0, 255, 0, 80, 240, 120}, {0, 0, 255, 160, 240, 120},
               {128, 128, 128, 160, 0, 120}, {0, 0, 0, 160, 0, 0}, {255, 255, 255, 160, 0, 240}};
  for (const ToHls& c : toHls) {
    int h, s, l;
    ConvertRGBToHLS(c.r, c.g, c.b, h, s, l);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    // The real-arithmetic pair agrees on these.
    int hue, lum, sat;
    ColorRGBToHLS(RGB(c.r, c.g, c.b), hue, lum, sat);
    EXPECT_EQ(hue, c.h);
    EXPECT_EQ(sat, c.s);
    EXPECT_EQ(lum, c.l);
  }
  struct ToRgb {
    int h, s, l, r, g, b;
  } toRgb[] = {{0, 240, 120, 255, 0, 0},   {80, 240, 120, 0, 255, 0}, {160, 240, 120, 0, 0, 255},
               {37, 0, 240, 255, 255, 255}, {200, 0, 240, 255, 255, 255}, {0, 0, 120, 127, 127, 127}};
  for (const ToRgb& c : toRgb) {
    int r, g, b;
    ConvertHLSToRGB(c.h, c.s, c.l, r, g, b);
    EXPECT_EQ(RGB(r, g, b), RGB(c.r, c.g, c.b)) << c.h << "," << c.s << "," << c.l;
  }
  EXPECT_EQ(ColorHLSToRGB(0, 120, 240), RGB(255, 0, 0));
  EXPECT_EQ(ColorHLSToRGB(99, 240, 0), clWhite);
  // A lightness above 240 is accepted; channels above 255 become 255.
  EXPECT_EQ(ColorHLSToRGB(0, 250, 0), clWhite);
  EXPECT_EQ(ColorHLSToRGB(0, 250, 240), RGB(254, 255, 255));
}

TEST(HlsModel, RoundTrips) {
  // Greys, the six pure hues from black and from white: converting to HLS and back lands within
  // 1 of every channel with the integer pair. The real-arithmetic pair keeps the half step of
  // its magic values, so it lands within 1 on greys and within 2 on the hues.
  const int hues[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
  for (int v = 0; v < 256; ++v) {
    for (int family = 0; family < 13; ++family) {
      int r = v, g = v, b = v;
      if (family > 0 && family <= 6) {
        const int* k = hues[family - 1];
        r = k[0] * v, g = k[1] * v, b = k[2] * v;
      } else if (family > 6) {
        const int* k = hues[family - 7];
        r = k[0] ? 255 : v, g = k[1] ? 255 : v, b = k[2] ? 255 : v;
      }
      int h, s, l, r2, g2, b2;
      ConvertRGBToHLS(r, g, b, h, s, l);
      ConvertHLSToRGB(h, s, l, r2, g2, b2);
      int err = std::max({std::abs(r - r2), std::abs(g - g2), std::abs(b - b2)});
      EXPECT_LE(err, 1) << r << "," << g << "," << b;
      int hue, lum, sat;
      ColorRGBToHLS(RGB(r, g, b), hue, lum, sat);
      TColor back = ColorHLSToRGB(hue, lum, sat);
      err = std::max({std::abs(r - GetRValue(back)), std::abs(g - GetGValue(back)), std::abs(b - GetBValue(back))});
      EXPECT_LE(err, family == 0 ? 1 : 2) << r << "," << g << "," << b;
    }
  }
}

TEST(HlsModel, FastDivisionsMatchPlainArithmetic) {
  // Every colour: the integer model against plain integer division, and the colour-value model
  // against its definition in double precision (half steps kept, quotients truncated).
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        int mx = std::max({r, g, b}), mn = std::min({r, g, b});
        int l = ((mx + mn) * 240 + 255) / 510, s = 0, h = 160;
        int hr = 160, sr = 0;
        if (mx != mn) {
          int d = mx - mn;
          s = l <= 120 ? (d * 240 + (mx + mn) / 2) / (mx + mn) : (d * 240 + (510 - mx - mn) / 2) / (510 - mx - mn);
          int rd = ((mx - r) * 40 + d / 2) / d, gd = ((mx - g) * 40 + d / 2) / d, bd = ((mx - b) * 40 + d / 2) / d;
          h = r == mx ? bd - gd : g == mx ? 80 + rd - bd : 160 + gd - rd;
          h = h < 0 ? h + 240 : (h > 240 ? h - 240 : h);
          double dd = d, sum = mx + mn, rest = 510 - mx - mn;
          sr = int(Trunc(l <= 120 ? (dd * 240 + sum / 2) / sum : (dd * 240 + rest / 2) / rest));
          double rq = double(Trunc(((mx - r) * 40.0 + dd / 2) / dd));
          double gq = double(Trunc(((mx - g) * 40.0 + dd / 2) / dd));
          double bq = double(Trunc(((mx - b) * 40.0 + dd / 2) / dd));
          hr = int(Round(r == mx ? bq - gq : g == mx ? 80 + rq - bq : 160 + gq - rq));
          hr = hr < 0 ? hr + 240 : (hr > 240 ? hr - 240 : hr);
        }
        int H, S, L;
        ConvertRGBToHLS(r, g, b, H, S, L);
        ASSERT_TRUE(H == h && S == s && L == l) << r << "," << g << "," << b;
        ColorRGBToHLS(RGB(r, g, b), H, L, S);
        ASSERT_TRUE(H == hr && S == sr && L == l) << r << "," << g << "," << b;
      }
}

TEST(HlsModel, ColourValuesFromHlsMatchExactQuotients) {
  // Every hue, lightness up to 255 and saturation, against the exact rational channel in 64-bit
  // arithmetic: with M = 240 m, the level is V / 9600 for V = 40 M1 + (M2 - M1) t on the rising
  // side, and the channel Round(V * 255 / (9600 * 240)).
  auto roundEven = [](std::int64_t n, std::int64_t d) {
    std::int64_t q = n >= 0 ? n / d : -((-n + d - 1) / d), r = n - q * d;
    if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
    return int(std::clamp<std::int64_t>(q, 0, 255));
  };
  for (int h = 0; h <= 240; ++h)
    for (int l = 0; l <= 255; ++l)
      for (int s = 0; s <= 240; ++s) {
        TColor expected;
        if (s == 0) {
          int v = roundEven(std::int64_t(l) * 255, 240);
          expected = RGB(v, v, v);
        } else {
          std::int64_t m2 = l <= 120 ? std::int64_t(l) * (240 + s) + 120 : 240LL * (l + s) - (std::int64_t(l) * s + 120);
          std::int64_t m1 = 480LL * l - m2;
          auto channel = [&](int t) {
            t = t < 0 ? t + 240 : (t > 240 ? t - 240 : t);
            std::int64_t v = t < 40 ? 40 * m1 + (m2 - m1) * t
                           : t < 120 ? 40 * m2
                           : t < 160 ? 40 * m1 + (m2 - m1) * (160 - t)
                                     : 40 * m1;
            return roundEven(v * 255, 9600LL * 240);
          };
          expected = RGB(channel(h + 80), channel(h), channel(h - 80));
        }
        ASSERT_EQ(ColorHLSToRGB(h, l, s), expected) << h << "," << l << "," << s;
      }
}

TEST_F(ColourTest, PixelAdjustments) {
  struct Case {
    const char* name;
    std::function<void(TBitmap&)> apply;
    int r, g, b;     // input
    int er, eg, eb;  // expected
  } cases[] = {
      {"brightness -50", [](TBitmap& p) { AdjustBrightness(p, -50); }, 101, 3, 0, 51, 2, 0},
      {"brightness +50", [](TBitmap& p) { AdjustBrightness(p, 50); }, 101, 255, 0, 178, 255, 127},
      {"saturation +25", [](TBitmap& p) { EXPECT_TRUE(AdjustSaturation(p, 25)); }, 200, 100, 0, 225, 100, 0},
      {"saturation -100", [](TBitmap& p) { EXPECT_TRUE(AdjustSaturation(p, -100)); }, 200, 100, 0, 100, 100, 100},
      {"contrast 127 +10", [](TBitmap& p) { AdjustContrast(p, 127, 10); }, 227, 27, 127, 237, 17, 127},
      {"contrast 127 +200", [](TBitmap& p) { AdjustContrast(p, 127, 200); }, 227, 27, 127, 255, 0, 127},
      {"negate", [](TBitmap& p) { NegateBitmap(p); }, 0, 100, 255, 255, 155, 0},
  };
  for (const Case& c : cases) {
    TBitmap p(2, 1);
    Put(p, 0, 0, c.r, c.g, c.b);
    Put(p, 1, 0, c.r, c.g, c.b);
    c.apply(p);
    for (int x = 0; x < 2; ++x) EXPECT_EQ(Get(p, x, 0), (std::array<int, 3>{c.er, c.eg, c.eb})) << c.name;
  }
}

TEST_F(ColourTest, BrightnessMakesThePicture24Bit) {
  TBitmap p(2, 2, PixelFormat::pf32bit);
  AdjustBrightness(p, -50);
  EXPECT_EQ(p.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(Get(p, 1, 1), (std::array<int, 3>{128, 128, 128}));
}

TEST_F(ColourTest, SaturationStopKeepsTheRowsDone) {
  std::mt19937 rng(7);
  TBitmap input = RandomLevels(5, 4, rng);
  TBitmap full = input;
  ASSERT_TRUE(AdjustSaturation(full, 40));
  // A stop raised by the pump after row k leaves rows 0..k adjusted and the rest untouched.
  for (int stopAt = 1; stopAt <= 4; ++stopAt) {
    host.Pumps = 0;
    host.AbortRender = false;
    host.stopAt = stopAt;
    TBitmap p = input;
    // A stop seen after the last row cuts nothing short.
    EXPECT_EQ(AdjustSaturation(p, 40), stopAt == 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(p, x, y), Get(y < stopAt ? full : input, x, y)) << stopAt;
  }
  // In preview mode nothing is pumped, but the flag is still read after each row.
  host.ParametersVisible = true;
  host.Pumps = 0;
  host.AbortRender = false;
  host.stopAt = -1;
  TBitmap p = input;
  EXPECT_TRUE(AdjustSaturation(p, 40));
  EXPECT_EQ(host.Pumps, 0);
  EXPECT_EQ(p, full);
  host.AbortRender = true;
  p = input;
  EXPECT_FALSE(AdjustSaturation(p, 40));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(p, x, 0), Get(full, x, 0));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(p, x, 1), Get(input, x, 1));
}

TEST_F(ColourTest, MeanColour) {
  TBitmap p(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Put(p, x, y, 10, 20, 30);
  ComputeMeanColour(p);
  EXPECT_EQ(host.MeanRed, 10);
  EXPECT_EQ(host.MeanGreen, 20);
  EXPECT_EQ(host.MeanBlue, 30);
  Put(p, 0, 0, 15, 255, 0);  // sums 65, 255, 150 over 6 pixels
  ComputeMeanColour(p);
  EXPECT_EQ(host.MeanRed, 10);
  EXPECT_EQ(host.MeanGreen, 59);
  EXPECT_EQ(host.MeanBlue, 25);
  ComputeMeanColour(TBitmap());  // nothing to average: the means stay
  EXPECT_EQ(host.MeanGreen, 59);
}

TEST_F(ColourTest, VibranceCases) {
  // Saturation 5 or less stays (only the lightness step applies); pure red keeps S 240.
  int h, s, l;
  TBitmap p(3, 1);
  Put(p, 0, 0, 100, 102, 101);
  Put(p, 1, 0, 255, 0, 0);
  int r, g, b;
  ConvertHLSToRGB(100, 120, 120, r, g, b);
  Put(p, 2, 0, r, g, b);
  ConvertRGBToHLS(r, g, b, h, s, l);
  ASSERT_EQ(h, 100);
  ApplyVibrance(p, p, 55);
  auto grey = Get(p, 0, 0);
  ConvertRGBToHLS(grey[0], grey[1], grey[2], h, s, l);
  int h0, s0, l0;
  ConvertRGBToHLS(100, 102, 101, h0, s0, l0);
  ASSERT_LE(s0, 5);
  int er, eg, eb;
  ConvertHLSToRGB(h0, s0, ((255 - l0) / 50 + 100) * l0 / 100, er, eg, eb);
  EXPECT_EQ(grey, (std::array<int, 3>{er, eg, eb}));
  auto red = Get(p, 1, 0);  // lightness 120 -> 122, saturation stays 240
  EXPECT_EQ(red, (std::array<int, 3>{255, 4, 4}));
  ConvertRGBToHLS(red[0], red[1], red[2], h, s, l);
  EXPECT_EQ(s, 240);
  // Hue 100 lies in the spared band: amount 55 acts as 33.
  int used = 0;
  LiteralVibrance(r, g, b, 55, &used);
  EXPECT_EQ(used, 33);
  auto out = Get(p, 2, 0);
  ConvertRGBToHLS(r, g, b, h0, s0, l0);
  int s1 = int(Round(s0 * (double(120 - std::abs(s0 - 120)) / 120.0 * 33 / 100.0 + 1.0)));
  ConvertHLSToRGB(h0, std::min(s1, 240), std::min(((255 - l0) / 50 + 100) * l0 / 100, 240), er, eg, eb);
  EXPECT_EQ(out, (std::array<int, 3>{er, eg, eb}));
}

TEST_F(ColourTest, HlsBoostsMatchPlainVersion) {
  std::mt19937 rng(2024);
  // Many distinct colours (cache collisions) and few distinct colours (cache hits).
  for (int levels : {256, 5}) {
    TBitmap input = RandomLevels(97, 61, rng, levels);
    TBitmap boosted = input, vivid = input, vividNeg = input;
    BoostSaturationAndLightness(boosted, boosted);
    ApplyVibrance(vivid, vivid, 55);
    TBitmap separate(3, 3);  // another size: the destination takes the source's size
    ApplyVibrance(input, separate, -30);
    ASSERT_EQ(separate.Width(), 97);
    ASSERT_EQ(separate.Height(), 61);
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 97; ++x) {
        auto c = Get(input, x, y);
        TColor e = LiteralBoost(c[0], c[1], c[2]);
        ASSERT_EQ(Get(boosted, x, y), (std::array<int, 3>{GetRValue(e), GetGValue(e), GetBValue(e)}));
        e = LiteralVibrance(c[0], c[1], c[2], 55);
        ASSERT_EQ(Get(vivid, x, y), (std::array<int, 3>{GetRValue(e), GetGValue(e), GetBValue(e)}));
        e = LiteralVibrance(c[0], c[1], c[2], -30);
        ASSERT_EQ(Get(separate, x, y), (std::array<int, 3>{GetRValue(e), GetGValue(e), GetBValue(e)}));
      }
  }
}

TEST_F(ColourTest, OnePixelPictures) {
  TBitmap p(1, 1);
  Put(p, 0, 0, 200, 100, 0);
  NegateBitmap(p);
  EXPECT_TRUE(AdjustSaturation(p, 50));
  AdjustContrast(p, 127, 30);
  AdjustBrightness(p, 20);
  ComputeMeanColour(p);
  BoostSaturationAndLightness(p, p);
  ApplyVibrance(p, p, 55);
  TBitmap empty;
  NegateBitmap(empty);
  EXPECT_TRUE(AdjustSaturation(empty, 50));
  ApplyVibrance(empty, empty, 55);
  EXPECT_EQ(p.Width(), 1);
}
