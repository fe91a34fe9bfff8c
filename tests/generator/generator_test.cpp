// The generator must keep painting the pictures that are committed and built in: a painter
// that changes its pixels needs the pictures written anew (atelvion-generate) and this table
// updated (atelvion-generate --hashes prints it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "resources/generate/catalogue.h"
#include "resources/generate/generators.h"
#include "resources/generate/material_util.h"

namespace {

const std::map<std::string, std::uint64_t> kHashes = {
    {"Repository/Image1.jpg", 0x6584f76baf66483full},
    {"Repository/Form1ImageList1.jpg", 0x8eff7c7d76d96d1full},
    {"Repository/Form1ImageList2.jpg", 0x86ba6f8e96781543ull},
    {"Repository/Form4ImageList1.jpg", 0x92278743b65ac256ull},
    {"Repository/RepositoryPencilImageList.jpg", 0x18e2e92ec363cc35ull},
    {"Repository/PencilStroke.bmp", 0xa4675db73e9147d9ull},
    {"Repository/PencilStroke2.bmp", 0x69703b5cc2d98ae4ull},
    {"Repository/PaintBrush3D.png", 0xb76e6101f9d1c0b1ull},
    {"Repository/StandardPaintBrush3D.png", 0xb76e6101f9d1c0b1ull},
    {"Repository/PaintBrushSim.png", 0xd0445d29dffe4b19ull},
    {"Repository/PaintBrushSim2.png", 0x8fee8577d608c259ull},
    {"Repository/PaintBrushSim3.png", 0xcba0da722d76811cull},
    {"Repository/Painting4Brush.png", 0x6049d5fba7624bc1ull},
    {"Repository/Painting4Brush1.png", 0x82b0c9d986d92d22ull},
    {"Repository/Painting4Brush2.png", 0x4f6d0108b1eff904ull},
    {"Repository/Painting4Brush3.png", 0x119b05e42582fddaull},
    {"Repository/Painting4Brush4.png", 0x6ec34159e02ad1acull},
    {"Repository/CustomBrush.bmp", 0x37176b4e2baf4fe8ull},
    {"Form1/icon1.png", 0xcd39617bc894277dull},
    {"Form1/icon2.png", 0x7e7023bd8c1776e4ull},
    {"Form1/icon3.png", 0x64a995cf731f71baull},
    {"Form1/icon4.png", 0x369111d9f958cd21ull},
    {"Form1/icon5.png", 0x7eb55cb4a3784ce6ull},
    {"Form1/icon6.png", 0xfd1833960ed3f379ull},
    {"Form1/icon7.png", 0x1a64e7b09e8977a8ull},
    {"Form1/icon8.png", 0x12907104d4d7992bull},
    {"Form1/icon9.png", 0xe518757b800acee6ull},
    {"Form1/icon10.png", 0x3ac4a48d80c41687ull},
    {"Form1/icon11.png", 0x042f5d1065171569ull},
    {"Form1/icon12.png", 0x1a7184e9e03d8718ull},
    {"Form1/icon13.png", 0x211d9e9df28a132dull},
    {"Form1/icon14.png", 0xbae8ff249aab5940ull},
    {"Form1/icon15.png", 0x23909582a3810d66ull},
    {"Form1/icon16.png", 0x6249821aca793d7aull},
    {"Form1/icon17.png", 0x13776e39bdc3b79aull},
    {"Form1/icon5off.png", 0xc0b397f6b1f7b08full},
    {"Form1/icon6off.png", 0x6f95abee71555f75ull},
    {"Form1/highlight.png", 0xa3a65aff834a7431ull},
    {"TForm11/Vibrance.png", 0x823eeb1611ff8906ull},
    {"Form1/Image3.jpg", 0xe64c432adc04bbd7ull},
    {"Form1/PencilImage.jpg", 0x13c66bd2e9235c72ull},
    {"Form1/BrushImage.jpg", 0x2c1d0433345c666full},
    {"Form1/Watercolor_Texture.jpg", 0x14e0e95448cd9581ull},
    {"Form1/impasto_texture.jpg", 0x0c92e258e0cee171ull},
    {"Form1/Image1.jpg", 0xfc6a684bf629ed77ull},
    {"Form1/Image2.jpg", 0x88d067199e5773abull},
    {"Form1/HAND.png", 0xfc8eabd96a5f1803ull},
    {"TSplashForm/Image2.png", 0xa48437a4d41392e7ull},
    {"TSplashForm/Image3.png", 0xec737e1584319bfdull},
    {"TSplashForm/Image4.png", 0xe02cb388d5a3b334ull},
    {"TForm8/Image1.png", 0xa901dabd00b78ebcull},
    {"TForm8/Image2.png", 0x1a5250b67ce9130eull},
    {"TLoaderForm/Image1.png", 0x6c21fb41e04735a5ull},
    {"TForm4/Image5.png", 0x5c636937ac4b6d17ull},
    {"TForm4/Image3.png", 0x4875e1b08136bd9cull},
    {"TForm4/Image9.png", 0xf323b15c593d880full},
    {"TForm4/InnerShadowdark.png", 0xe41c494d688e08cfull},
    {"TForm4/InnerShadowLightest.png", 0x35cf28b33e08995full},
    {"TForm4/InnerShadowLighter.png", 0xf9d51dd171d616cdull},
    {"TForm4/Image10.png", 0x87f7d02b86a77a5dull},
    {"TForm4/Image11.png", 0xa2a1696b104b825cull},
    {"TForm13/Image4.png", 0x2041bcc0240075fdull},
    {"TForm13/Image2.png", 0xdc778f71a42b243cull},
    {"TForm13/Image3.png", 0x765c3f9c94a5dc5full},
    {"Form1/Reflection1.png", 0x0cc9682aca23f8f1ull},
    {"Form1/reflection2.png", 0xe5e6f8d4e0a6d637ull},
    {"Form1/Reflection3.png", 0x6e234b189d74d7cfull},
    {"Form1/Reflection4.png", 0xaf6c5b63e5955361ull},
    {"Form1/Reflection5.png", 0xd88c609b8c1ee3d9ull},
    {"Form1/Reflection6.png", 0x01ffb949e108cce5ull},
    {"TForm5/Frame1.jpg", 0xc636afba06d50360ull},
    {"TForm5/Frame2.jpg", 0x7cde191341efe455ull},
    {"TForm5/Frame3.jpg", 0x4b09c511cb580213ull},
    {"TForm5/Frame4.jpg", 0x3e7261cef1a90059ull},
    {"TForm5/Frame5.jpg", 0xc74c5bfb4c1a5122ull},
    {"TForm5/Frame6.jpg", 0x6bb580cb861ddcd7ull},
    {"TForm5/Frame7.jpg", 0x485eea84b4b67f8cull},
    {"TForm5/Frame8.jpg", 0x665412b9fad5c4eaull},
    {"TForm5/Frame10.jpg", 0xc871329af61ce7b2ull},
    {"TForm5/Frame11.jpg", 0x9248676f27f0e43dull},
    {"TForm5/frame12.jpg", 0x81620c5e3914e1eeull},
    {"TForm5/frame13.jpg", 0xcb6ec914f97dc880ull},
    {"TForm5/frame14.jpg", 0xfe1a9a63a096df84ull},
    {"Form1/TransparentFrame.png", 0x60d0bfe9ffc58dcbull},
    {"TForm5/Image3.jpg", 0x1766810142b48159ull},
    {"TForm5/Image2.png", 0xdb9102903e2f7d1bull},
    {"TForm5/CustomFramePicto.png", 0xaaf3d48404d04efdull},
    {"TForm9/TransparencyImage.png", 0x2c36daa2f7ed5eb6ull},
    {"Form1/Image6.png", 0x88d49fed3c4bdaf5ull},
    {"Form1/Image7.png", 0x14008a34a51f2b25ull},
};

TEST(Generator, EveryPictureHasItsHash) {
  ASSERT_EQ(BuiltinPictures().size(), kHashes.size());
  for (const PictureEntry& e : BuiltinPictures()) EXPECT_TRUE(kHashes.count(PictureFileName(e))) << PictureFileName(e);
}

// One case per picture, so that the large ones paint side by side.
class Painter : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Painter, PaintsTheCommittedPixels) {
  const PictureEntry& e = BuiltinPictures()[GetParam()];
  std::string name = PictureFileName(e);
  SCOPED_TRACE(name);
  TBitmap picture = PaintPicture(e);
  EXPECT_EQ(picture.Width(), e.width);
  EXPECT_EQ(picture.Height(), e.height);
  EXPECT_EQ(picture.Format(), e.format == StoredFormat::AlphaPng ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  auto it = kHashes.find(name);
  ASSERT_NE(it, kHashes.end()) << "no hash for this picture";
  EXPECT_EQ(PaintedHash(picture), it->second) << "painted pixels changed";
}

INSTANTIATE_TEST_SUITE_P(Generator, Painter, ::testing::Range<std::size_t>(0, BuiltinPictures().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string n = PictureFileName(BuiltinPictures()[info.param]);
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(Generator, AlphaBrushesHaveTransparencyAndBody) {
  for (const char* name : {"PaintBrush3D", "PaintBrushSim", "PaintBrushSim2", "PaintBrushSim3", "Painting4Brush",
                           "Painting4Brush1", "Painting4Brush2", "Painting4Brush3", "Painting4Brush4"}) {
    SCOPED_TRACE(name);
    TBitmap b = PaintAlphaBrush(name);
    int clear = 0, solid = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        int a = b.ScanLine(y)[x * 4 + 3];
        clear += a == 0;
        solid += a >= 200;
      }
    EXPECT_EQ(b.ScanLine(0)[3], 0) << "corner not transparent";
    EXPECT_GT(clear, b.Width() * b.Height() / 10);
    EXPECT_GT(solid, b.Width() * b.Height() / 20);
  }
  EXPECT_TRUE(PaintAlphaBrush("PaintBrush3D") == PaintAlphaBrush("StandardPaintBrush3D"));
  EXPECT_THROW(PaintAlphaBrush("NoSuchBrush"), std::invalid_argument);
}

// --- Tiles that a drawing repeats ---

using material::Torus;

// The grey (red channel) of the w x h tile at (x0, y0) of a sheet.
Torus TileOf(const TBitmap& sheet, int x0, int y0, int w, int h) {
  Torus t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.at(x, y) = sheet.ScanLine(y0 + y)[(x0 + x) * 3 + 2];
  return t;
}

// How strongly neighbouring columns (rows) differ: the mean absolute difference of each pair
// inside the tile, the strongest of those pairs, and the pair that wraps around (last, first).
struct Seam {
  double inside = 0, strongestInside = 0, wrap = 0;
};
Seam ColumnSeam(const Torus& t, bool rows) {
  const int n = rows ? t.h : t.w, m = rows ? t.w : t.h;
  auto pixel = [&](int i, int j) { return rows ? t.at(j, i) : t.at(i, j); };
  auto pair = [&](int a, int b) {
    double s = 0;
    for (int j = 0; j < m; ++j) s += std::fabs(pixel(a, j) - pixel(b, j));
    return s / m;
  };
  Seam seam;
  for (int i = 0; i + 1 < n; ++i) {
    const double d = pair(i, i + 1);
    seam.inside += d / (n - 1);
    seam.strongestInside = std::max(seam.strongestInside, d);
  }
  seam.wrap = pair(n - 1, 0);
  return seam;
}

// A drawing of a large field whose tone wanders as a photo's does, laid from the tiles as the
// effects lay them: tone div step picks a tile, blended toward the next level's by the
// remainder. `tileOfLevel` gives the tile of each level, -1 for white paper.
Torus Field(const std::vector<Torus>& tiles, int step, const std::vector<int>& tileOfLevel, int periodsX,
            int periodsY) {
  const int tw = tiles[0].w, th = tiles[0].h, W = tw * periodsX, H = th * periodsY;
  const Torus wander = material::Fbm(W, H, 2 * periodsX, periodsY, 3, 0.5, 77);
  Torus field(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int tone = std::clamp(int(std::lround(128 + 70 * wander.at(x, y))), 0, 255);
      const int level = tone / step, f = tone - step * level;
      auto sample = [&](int l) {
        const int k = l < int(tileOfLevel.size()) ? tileOfLevel[std::size_t(l)] : -1;
        return k < 0 ? 255.0 : tiles[std::size_t(k)].at(x % tw, y % th);
      };
      field.at(x, y) = sample(level + 1) * f / step + (step - f) * sample(level) / step;
    }
  return field;
}

// The correlation of the field's fine texture (the field less its local mean) with itself
// shifted by (dx, dy): what shows the tiles' repeat as a grid.
double TextureCorrelation(const Torus& field, int dx, int dy) {
  Torus smooth = field;
  for (int i = 0; i < 3; ++i) material::BoxBlur(smooth, 2);
  Torus t = field;
  t.Add(smooth, -1.0);
  const double mean = t.Mean();
  double ab = 0, aa = 0;
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) {
      const double a = t.at(x, y) - mean, b = t.get(x + dx, y + dy) - mean;
      ab += a * b;
      aa += a * a;
    }
  return ab / aa;
}

struct TileSet {
  const char* what;
  std::function<TBitmap()> paint;
  int tileW, tileH, columns, count;
  std::vector<double> meanOfTile;  // what the readers expect of each tile
  int step;                        // tone levels per tile of the reader
  std::vector<int> tileOfLevel;
};

const TileSet kTileSets[] = {
    // Pen and ink sketch 1: levels of 26, tile k for level k, tile 7 for level 8 too, tile 8
    // blended toward white paper; each tile at the middle of its level, the lightest nearly
    // white so that highlights stay white.
    {"hatch tiles", PaintHatchTiles, 100, 200, 3, 9, {13, 39, 65, 91, 117, 143, 169, 195, 245}, 26,
     {0, 1, 2, 3, 4, 5, 6, 7, 7, 8}},
    // Pencil sketch 5: levels of 24, tile k for level k, white from level 10; the ramp runs
    // from heavy graphite to a light veil.
    {"pencil shading tiles", PaintPencilShadingTiles, 256, 205, 5, 10,
     {44, 64, 84, 104, 124, 144, 164, 184, 204, 224}, 24, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

}  // namespace

// Each tile has the tone its readers expect, wraps around without a seam, and a drawing laid
// from the tiles does not repeat itself at the tile's period.
TEST(Generator, TilesHaveTheirToneNoSeamAndNoVisibleRepeat) {
  for (const TileSet& set : kTileSets) {
    SCOPED_TRACE(set.what);
    const TBitmap sheet = set.paint();
    std::vector<Torus> tiles;
    for (int k = 0; k < set.count; ++k) {
      SCOPED_TRACE(k);
      tiles.push_back(TileOf(sheet, (k % set.columns) * set.tileW, (k / set.columns) * set.tileH, set.tileW, set.tileH));
      EXPECT_NEAR(tiles.back().Mean(), set.meanOfTile[std::size_t(k)], 3.0);
      for (bool rows : {false, true}) {
        const Seam seam = ColumnSeam(tiles.back(), rows);
        EXPECT_LE(seam.wrap, seam.strongestInside) << (rows ? "rows" : "columns") << ", inside " << seam.inside;
      }
    }
    const Torus field = Field(tiles, set.step, set.tileOfLevel, 6, 6);
    EXPECT_LT(TextureCorrelation(field, set.tileW, 0), 0.3);
    EXPECT_LT(TextureCorrelation(field, 0, set.tileH), 0.3);
  }
}
