// The picture store: tile cutting, the writable brush slots, the paper-texture grids and the
// built-in pictures themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "engine/store/paper_textures.h"
#include "engine/store/repository.h"
#include "engine/store/strip_tile.h"
#include "engine/text_list.h"
#include "platform/graphics/imageio.h"
#include "resources/embedded.h"

namespace {

// One store for the whole file: decoding the built-in pictures is the slow part.
TRepository& Store() {
  // Built on first use and kept until the program ends, so the slot writes of one test stay in
  // place for the tests that run after it.
  static TRepository store;
  return store;
}

// A strip of cols x rows tiles of w x h whose every pixel tells its tile and its place in it:
// blue = tile index, green = x within the tile, red = y within the tile (modulo 256).
TBitmap IndexedStrip(int w, int h, int cols, int rows) {
  // Blue holds the tile index, so up to 256 tiles can be told apart. For example, the pencil case
  // with w 256, h 205 and 5 columns puts strip pixel (1100, 300) in tile (300 div 205) * 5 + 1100
  // div 256 = 5 + 4 = 9.
  TBitmap strip(w * cols, h * rows);
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 0; x < strip.Width(); ++x) {
      int index = (y / h) * cols + x / w;
      strip.SetPixel(x, y, RGB((y % h) & 255, (x % w) & 255, index));
    }
  return strip;
}

TEST(CopyStripTile, CutsTheTileAtItsColumnAndRow) {
  struct Case {
    const char* what;
    int w, h, cols, rows, column, row, index;
  } cases[] = {
      {"paper texture 7", 256, 256, 5, 2, 2, 1, 7},
      {"pencil tile 6", 256, 205, 5, 2, 1, 1, 6},
      {"pencil tile 9 (1024,205)-(1280,410)", 256, 205, 5, 2, 4, 1, 9},
      {"brush cell 37", 250, 250, 5, 8, 2, 7, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap strip = IndexedStrip(c.w, c.h, c.cols, c.rows);
    // The tile starts as 3 x 3 at 32 bits on purpose: CopyStripTile must resize it to w x h and
    // turn it into 24 bits, whatever it held before.
    TBitmap tile(3, 3, PixelFormat::pf32bit);
    CopyStripTile(strip, tile, c.w, c.h, c.column, c.row);
    ASSERT_EQ(tile.Width(), c.w);
    ASSERT_EQ(tile.Height(), c.h);
    ASSERT_EQ(tile.Format(), PixelFormat::pf24bit);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(tile.Pixel(x, y), RGB(y & 255, x & 255, c.index)) << x << "," << y;
  }
}

TEST(CopyStripTile, LeavesWhiteWhereTheTileLeavesTheStrip) {
  TBitmap strip = IndexedStrip(10, 10, 2, 1);  // 20 x 10
  TBitmap tile;
  // Tile column 1 of width 15 starts at strip x 15. Tile pixel (4, 3) is strip (19, 3): strip tile
  // 19 div 10 = 1, x within it 9, y 3, so RGB(3, 9, 1). Tile pixel 5 maps to strip x 20, which is
  // past the strip's width of 20.
  CopyStripTile(strip, tile, 15, 10, 1, 0);  // columns 15..29, of which 15..19 exist
  ASSERT_EQ(tile.Width(), 15);
  EXPECT_EQ(tile.Pixel(4, 3), RGB(3, 9, 1));
  EXPECT_EQ(tile.Pixel(5, 3), clWhite);
  CopyStripTile(strip, tile, 10, 10, 1000000, -1000000);  // far away: all white, no overflow
  EXPECT_EQ(tile.Pixel(0, 0), clWhite);
  EXPECT_EQ(tile.Pixel(9, 9), clWhite);
}

TEST(Repository, SelectPaperTextureCopiesTileIntoImage4) {
  TRepository& store = Store();
  TBitmap expected;
  // Texture 7 in the 5-column, 256-square grid is column 7 mod 5 = 2, row 7 div 5 = 1.
  CopyStripTile(store.Form4ImageList1, expected, 256, 256, 2, 1);
  SelectPaperTexture(store, 7);
  EXPECT_TRUE(store.Image4 == expected);
  CopyStripTile(store.Form4ImageList1, expected, 256, 256, 0, 0);
  SelectPaperTexture(store, 0);
  EXPECT_TRUE(store.Image4 == expected);
  // A newly built store is compared with tile (0, 0), which is still in expected from the line
  // above.
  EXPECT_TRUE(TRepository().Image4 == expected);  // the store starts with texture 0
}

TEST(Repository, CustomBrushIsCentredOnAWhiteSquare) {
  TRepository& store = Store();
  TBitmap picture(200, 100);
  picture.Fill(clBlack);
  // The slot side is the longer side times 142 div 100: 200 * 142 div 100 = 284. The picture is
  // centred at ((284 - 200) / 2, (284 - 100) / 2) = (42, 92), so its black ends at (42 + 199, 92 +
  // 99) = (241, 191). The white checks fall just outside each edge.
  store.SetCustomBrush(picture);
  const TBitmap& slot = store.CustomBrush;
  ASSERT_EQ(slot.Width(), 284);
  ASSERT_EQ(slot.Height(), 284);
  EXPECT_EQ(slot.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(slot.Pixel(42, 92), clBlack);
  EXPECT_EQ(slot.Pixel(241, 191), clBlack);
  EXPECT_EQ(slot.Pixel(41, 92), clWhite);
  EXPECT_EQ(slot.Pixel(42, 91), clWhite);
  EXPECT_EQ(slot.Pixel(242, 191), clWhite);
  EXPECT_EQ(slot.Pixel(241, 192), clWhite);
}

TEST(Repository, RefusedBrushKeepsThePreviousOne) {
  TRepository& store = Store();
  TBitmap small(10, 10);
  store.SetCustomBrush(small);
  // Taken after a brush is accepted, so each refusal below is checked against a known slot.
  TBitmap before = store.CustomBrush;

  // 14085 * 142 div 100 = 20000 is allowed; one more pixel is not. The refusal speaks the
  // current language.
  TBitmap tooLarge(14086, 1);
  const struct {
    const char* table;
    const char* said;
  } refusals[] = {
      {"lang/English.txt", "The brush picture is too large: a brush of 14086 x 1 pixels needs a slot of 20002 x 20002 "
                           "pixels; at most 20000 are possible."},
      {"lang/German.txt", "Das Pinselbild ist zu groß: Ein Pinsel von 14086 x 1 Pixeln braucht eine Fläche von "
                          "20002 x 20002 Pixeln; möglich sind höchstens 20000."},
  };
  for (const auto& r : refusals) {
    // The refusal text comes from the current language table, so each table is switched in before
    // the call that must throw.
    SetCurrentLanguage(TextList::Builtin(r.table));
    try {
      store.SetCustomBrush(tooLarge);
      ADD_FAILURE() << "a slot of 20002 pixels was accepted";
    } catch (const EBrushError& e) {
      EXPECT_EQ(std::string(e.what()), r.said);
    }
    EXPECT_TRUE(store.CustomBrush == before);
  }
  // English is put back so the tests that run later read English texts.
  SetCurrentLanguage(EnglishText());

  std::string path = (std::filesystem::temp_directory_path() / "atelvion_store_test_brush.png").string();
  {
    std::ofstream f(path, std::ios::binary);
    // The file opens like a PNG but has no valid content after that, so decoding fails inside both
    // loaders.
    f << "\x89PNG\r\n\x1a\n broken";
  }
  EXPECT_THROW(store.LoadCustomBrush(path), EBrushError);
  EXPECT_TRUE(store.CustomBrush == before);
  // Copied before the failed load so the test can check that a load error leaves this slot as it
  // was.
  TBitmap brush3D = store.PaintBrush3D;
  EXPECT_THROW(store.LoadPaintBrush3D(path), EBrushError);
  EXPECT_TRUE(store.PaintBrush3D == brush3D);
  std::remove(path.c_str());
}

TEST(Repository, BrushSlotsOfPaintings4And10) {
  TRepository& store = Store();
  TBitmap brush(512, 256);  // a 24-bit picture is stored with alpha 255
  brush.SetPixel(3, 4, RGB(10, 20, 30));
  store.SetPainting4Brush(brush);
  ASSERT_EQ(store.Painting4Brush.Format(), PixelFormat::pf32bit);
  EXPECT_EQ(store.Painting4Brush.Width(), 512);
  EXPECT_EQ(store.Painting4Brush.Pixel(3, 4), RGB(10, 20, 30));
  // A 32-bit row has 4 bytes per pixel, so byte 3 * 4 + 3 is the fourth byte of pixel (3, 4): the
  // alpha that a 24-bit picture gets.
  EXPECT_EQ(store.Painting4Brush.ScanLine(4)[3 * 4 + 3], 255);

  TBitmap custom(7, 9, PixelFormat::pf32bit);
  store.SetPaintBrush3D(custom);
  EXPECT_EQ(store.PaintBrush3D.Width(), 7);
  // The reset copies the standard brush back over the custom one set just above.
  store.ResetPaintBrush3D();
  EXPECT_TRUE(store.PaintBrush3D == store.StandardPaintBrush3D);
}

TEST(PaperTextures, GridsHoldTheTexturesAndTheirMeans) {
  TRepository& store = Store();
  LoadPaperTextures(store);
  ASSERT_TRUE(PaperTexturesLoaded());
  std::uint64_t sum = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      int red = GetRValue(store.Watercolor_Texture.Pixel(x, y));
      // The grid is indexed [x][y], and it holds the red channel of the grey texture.
      ASSERT_EQ(WatercolourTexture[x][y], red);
      sum += red;
    }
  // 786432 = 1024 * 768. The mean is the integer quotient of the sum over every pixel.
  EXPECT_EQ(WatercolourMean(), int(sum / 786432));
  EXPECT_EQ(ImpastoTexture[1023][767], GetRValue(store.impasto_texture.Pixel(1023, 767)));
  // Reads one column and one row past the picture: the grid has room for them, and those cells
  // hold 0.
  EXPECT_EQ(ImpastoTexture[1024][0], 0);
  EXPECT_EQ(ImpastoTexture[0][768], 0);
  EXPECT_GT(WatercolourMean(), 0);
  EXPECT_GT(ImpastoMean(), 0);
}

// ---- the built-in pictures as stored ----

enum class Kind { GreyJpeg, ColourJpeg, AlphaPng, Bmp24 };

struct Stored {
  const char* name;
  Kind kind;
  int width, height;
  // A pointer to a member, so one loop can reach the store field that matches each file.
  TBitmap TRepository::*field;
};

const Stored kStored[] = {
    {"pictures/Repository/Image1.jpg", Kind::GreyJpeg, 1452, 1032, &TRepository::Image1},
    {"pictures/Repository/Form1ImageList1.jpg", Kind::ColourJpeg, 300, 600, &TRepository::Form1ImageList1},
    {"pictures/Repository/Form1ImageList2.jpg", Kind::ColourJpeg, 1250, 2000, &TRepository::Form1ImageList2},
    {"pictures/Repository/Form4ImageList1.jpg", Kind::ColourJpeg, 1280, 512, &TRepository::Form4ImageList1},
    {"pictures/Repository/RepositoryPencilImageList.jpg", Kind::ColourJpeg, 1280, 410,
     &TRepository::RepositoryPencilImageList},
    {"pictures/Repository/PencilStroke.bmp", Kind::Bmp24, 100, 100, &TRepository::PencilStroke},
    {"pictures/Repository/PencilStroke2.bmp", Kind::Bmp24, 100, 100, &TRepository::PencilStroke2},
    {"pictures/Repository/PaintBrush3D.png", Kind::AlphaPng, 94, 95, &TRepository::PaintBrush3D},
    {"pictures/Repository/StandardPaintBrush3D.png", Kind::AlphaPng, 94, 95, &TRepository::StandardPaintBrush3D},
    {"pictures/Repository/PaintBrushSim.png", Kind::AlphaPng, 80, 80, &TRepository::PaintBrushSim},
    {"pictures/Repository/PaintBrushSim2.png", Kind::AlphaPng, 54, 56, &TRepository::PaintBrushSim2},
    {"pictures/Repository/PaintBrushSim3.png", Kind::AlphaPng, 38, 39, &TRepository::PaintBrushSim3},
    {"pictures/Repository/Painting4Brush.png", Kind::AlphaPng, 507, 239, &TRepository::Painting4Brush},
    {"pictures/Repository/Painting4Brush1.png", Kind::AlphaPng, 255, 180, &TRepository::Painting4Brush1},
    {"pictures/Repository/Painting4Brush2.png", Kind::AlphaPng, 354, 114, &TRepository::Painting4Brush2},
    {"pictures/Repository/Painting4Brush3.png", Kind::AlphaPng, 300, 126, &TRepository::Painting4Brush3},
    {"pictures/Repository/Painting4Brush4.png", Kind::AlphaPng, 223, 115, &TRepository::Painting4Brush4},
    {"pictures/Repository/CustomBrush.bmp", Kind::Bmp24, 64, 64, &TRepository::CustomBrush},
    {"pictures/Form1/Image3.jpg", Kind::ColourJpeg, 512, 166, &TRepository::Image3},
    {"pictures/Form1/PencilImage.jpg", Kind::GreyJpeg, 500, 500, &TRepository::PencilImage},
    {"pictures/Form1/BrushImage.jpg", Kind::ColourJpeg, 250, 250, &TRepository::BrushImage},
    {"pictures/Form1/Watercolor_Texture.jpg", Kind::GreyJpeg, 1024, 768, &TRepository::Watercolor_Texture},
    {"pictures/Form1/impasto_texture.jpg", Kind::GreyJpeg, 1024, 768, &TRepository::impasto_texture},
};

// The number of colour components in a JPEG's frame header, or -1.
int JpegComponents(std::span<const std::uint8_t> d) {
  for (std::size_t i = 2; i + 9 < d.size();) {
    // Each segment must begin with 0xFF. Any other byte ends the search with -1.
    if (d[i] != 0xFF) return -1;
    int marker = d[i + 1];
    // The big-endian segment length counts its own two bytes but not the two marker bytes.
    std::size_t len = (std::size_t(d[i + 2]) << 8) | d[i + 3];
    // Frame-header markers lie in C0..CF, except C4, C8 and CC, which are not frame headers. In a
    // frame header, after the 2-byte length come precision (1), height (2) and width (2), so the
    // component count is at i + 9. The loop bound keeps that byte inside the data.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return d[i + 9];
    // Steps over the marker and its segment to the next marker. The scan starts at 2, just past
    // the start-of-image marker.
    i += 2 + len;
  }
  return -1;
}

TEST(BuiltinPictures, EveryPictureHasItsNameFormatAndSize) {
  // Built fresh here so the pixels compared come from the built-in files and not from the writes
  // in earlier tests.
  auto store = std::make_unique<TRepository>();  // unchanged by the other tests' slot writes
  const TRepository& fresh = *store;
  for (const Stored& s : kStored) {
    SCOPED_TRACE(s.name);
    const EmbeddedFile* f = FindEmbedded(s.name);
    ASSERT_NE(f, nullptr) << "not built in";
    std::span<const std::uint8_t> data(f->data, f->size);
    ImageFileType type = DetectImageType(data);
    TBitmap decoded;
    switch (s.kind) {
      case Kind::GreyJpeg:
      case Kind::ColourJpeg:
        ASSERT_EQ(type, ImageFileType::Jpeg);
        EXPECT_EQ(JpegComponents(data), s.kind == Kind::GreyJpeg ? 1 : 3);
        decoded = DecodeImage(data);
        break;
      case Kind::AlphaPng:
        ASSERT_EQ(type, ImageFileType::Png);
        ASSERT_GT(data.size(), 26u);
        // In a PNG, the 8 signature bytes and the first chunk's length, type, width and height
        // take 24 bytes, so byte 24 is the bit depth and byte 25 the colour type.
        EXPECT_EQ(data[24], 8);  // bits per channel
        EXPECT_EQ(data[25], 6);  // colour type: RGB with alpha
        decoded = DecodeImage32(data);
        break;
      case Kind::Bmp24:
        ASSERT_EQ(type, ImageFileType::Bmp);
        ASSERT_GT(data.size(), 30u);
        // In a BMP, the 14-byte file header plus the info header's size, width, height and planes
        // put the bits-per-pixel field at offset 28, little-endian.
        EXPECT_EQ(data[28] | (data[29] << 8), 24);  // bits per pixel
        decoded = DecodeImage(data);
        break;
    }
    EXPECT_EQ(decoded.Width(), s.width);
    EXPECT_EQ(decoded.Height(), s.height);
    const TBitmap& held = fresh.*s.field;
    EXPECT_TRUE(held == decoded) << "the store holds other pixels than the file";
    // Only the PNGs with alpha are held at 32 bits; every JPEG and BMP is held at 24.
    EXPECT_EQ(held.Format(), s.kind == Kind::AlphaPng ? PixelFormat::pf32bit : PixelFormat::pf24bit);
    if (s.kind == Kind::GreyJpeg) {
      // Grey JPEGs must decode with all three channels equal. Only every 7th pixel in each
      // direction is checked, to keep the test fast.
      for (int y = 0; y < held.Height(); y += 7)
        for (int x = 0; x < held.Width(); x += 7) {
          TColor c = held.Pixel(x, y);
          ASSERT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
        }
    }
  }
}

TEST(TextList, TextPastTheEndIsEmpty) {
  // A list as short as the Dutch one (237 lines): line 240 reads as empty.
  std::string text;
  for (int k = 0; k < 237; ++k) text += "line " + std::to_string(k) + "\r\n";
  TextList list = TextList::Parse(text);
  ASSERT_EQ(list.Count(), 237);
  EXPECT_EQ(list.Text(236), "line 236");
  EXPECT_EQ(list.Text(237), "");
  EXPECT_EQ(list.Text(240), "");
  // Every index past the last line reads as an empty string, and so does a negative one.
  EXPECT_EQ(list.Text(-1), "");
  EXPECT_EQ(EnglishText().Count(), kRunTextEnd);  // 243 is our own "PDF file", then the texts we added
}

}  // namespace
