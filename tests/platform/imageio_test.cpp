#include "platform/graphics/imageio.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// The marker and length of a restart interval's segment.
const Bytes kRestartInterval = {0xFF, 0xDD, 0x00, 0x04};
namespace fs = std::filesystem;

// A picture with unrelated bytes everywhere (alpha included), for exact round trips.
TBitmap Noise(int w, int h, PixelFormat format, std::uint32_t seed = 7) {
  TBitmap b(w, h, format);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = b.ScanLine(y);
    for (int i = 0; i < w * b.BytesPerPixel(); ++i) {
      seed = seed * 1103515245u + 12345u;
      p[i] = std::uint8_t(seed >> 24);
    }
  }
  return b;
}

// Smooth colours, which JPEG keeps closely.
TBitmap Smooth(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = std::uint8_t(40 + 150 * x / w);
      p[1] = std::uint8_t(60 + 120 * y / h);
      p[2] = std::uint8_t(200 - 100 * (x + y) / (w + h));
    }
  return b;
}

int MaxDifference(const TBitmap& a, const TBitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int i = 0; i < a.Width() * a.BytesPerPixel(); ++i)
      worst = std::max(worst, std::abs(int(a.ScanLine(y)[i]) - int(b.ScanLine(y)[i])));
  return worst;
}

std::uint32_t Le32(const Bytes& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::uint32_t(d[at + 3]) << 24);
}
void PutLe(Bytes& d, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) d[at + i] = std::uint8_t(v >> (8 * i));
}

// Pixel (x, y) of a 32-bit picture as blue, green, red, alpha packed into one number.
std::uint32_t Bgra(const TBitmap& b, int x, int y) {
  const std::uint8_t* p = b.ScanLine(y) + x * b.BytesPerPixel();
  return p[0] | (p[1] << 8) | (p[2] << 16) | (b.BytesPerPixel() == 4 ? std::uint32_t(p[3]) << 24 : 0xFF000000u);
}

// ---- round trips ----

TEST(ImageIo, BmpAndPngRoundTripsAreExactForOddSizes) {
  const int sizes[][2] = {{1, 1}, {3, 2}, {5, 3}, {17, 9}};
  for (auto format : {PixelFormat::pf24bit, PixelFormat::pf32bit})
    for (auto& s : sizes) {
      TBitmap in = Noise(s[0], s[1], format);
      SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + (format == PixelFormat::pf32bit ? " 32" : " 24"));
      Bytes bmp = EncodeBmp(in), png = EncodePng(in);
      EXPECT_EQ(DetectImageType(bmp), ImageFileType::Bmp);
      EXPECT_EQ(DetectImageType(png), ImageFileType::Png);
      if (format == PixelFormat::pf24bit) {
        EXPECT_EQ(DecodeImage(bmp), in);
        EXPECT_EQ(DecodeImage(png), in);
      } else {  // alpha kept
        EXPECT_EQ(DecodeImage32(bmp), in);
        EXPECT_EQ(DecodeImage32(png), in);
      }
    }
}

TEST(ImageIo, BmpIsWrittenBottomUpWithPaddedRowsAt96Dpi) {
  TBitmap in(3, 2);
  in.SetPixel(0, 0, RGB(1, 2, 3));     // top row
  in.SetPixel(2, 1, RGB(10, 20, 30));  // bottom row
  Bytes d = EncodeBmp(in);
  ASSERT_EQ(d.size(), 54u + 2 * 12);  // 9 bytes of pixels padded to 12 per row
  EXPECT_EQ(Le32(d, 2), d.size());
  EXPECT_EQ(Le32(d, 10), 54u);
  EXPECT_EQ(Le32(d, 14), 40u);
  EXPECT_EQ(Le32(d, 22), 2u);  // positive height: bottom-up
  EXPECT_EQ(d[28], 24);
  EXPECT_EQ(Le32(d, 30), 0u);  // BI_RGB
  EXPECT_EQ(Le32(d, 38), 3780u);
  EXPECT_EQ(Le32(d, 42), 3780u);
  // The bottom row comes first: its last pixel is (30, 20, 10) as blue, green, red.
  EXPECT_EQ(Bytes(d.begin() + 60, d.begin() + 66), (Bytes{30, 20, 10, 0, 0, 0}));
  EXPECT_EQ(Bytes(d.begin() + 66, d.begin() + 72), (Bytes{3, 2, 1, 255, 255, 255}));
  EXPECT_EQ(EncodeBmp(TBitmap(1, 1, PixelFormat::pf32bit))[28], 32);
}

// A picture encoded in strips (a large one, or any here) decodes to exactly the pixels of the
// same picture encoded in one piece: strips of one block row and of several, more strips than
// the eight restart markers (they go round), widths and heights that are not whole blocks, and
// a 32-bit picture. Events are pumped meanwhile.
TEST(ImageIo, JpegInStripsDecodesAsInOnePiece) {
  const std::int64_t pixels = JpegStripPixels;
  const int rows = JpegStripRows;
  JpegStripPixels = 0;
  struct Case {
    int w, h, stripRows;
    PixelFormat format;
  } cases[] = {{37, 150, 16, PixelFormat::pf24bit}, {64, 48, 16, PixelFormat::pf24bit},
               {200, 333, 48, PixelFormat::pf24bit}, {17, 40, 32, PixelFormat::pf32bit},
               {1000, 300, 0, PixelFormat::pf24bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in strips of " << c.stripRows);
    JpegStripRows = c.stripRows;
    const TBitmap in = Noise(c.w, c.h, c.format, std::uint32_t(c.w + c.h));
    int pumps = 0;
    const Bytes strips = EncodeJpeg(in, 95, [&] { ++pumps; });
    const Bytes whole = EncodeJpeg(in, 95);
    const bool restarts = std::search(strips.begin(), strips.end(), kRestartInterval.begin(), kRestartInterval.end()) !=
                          strips.end();
    if (c.stripRows > 0) {
      EXPECT_TRUE(restarts);
      EXPECT_GT(pumps, 0);
    }
    EXPECT_EQ(DecodeImage(strips), DecodeImage(whole));
  }
  JpegStripPixels = pixels;
  JpegStripRows = rows;
}

// Encoded with the strips an encoding before kept (a retouch stroke's undo step after the step
// before it), a picture gives the file an encoding from nothing gives: the same picture again,
// rows changed in one strip, across two and in the last, short one, every row changed, another
// quality, size or format; a picture encoded in one piece leaves nothing kept.
TEST(ImageIo, JpegWithKeptStripsIsTheFileOfAFreshEncoding) {
  const std::int64_t pixels = JpegStripPixels;
  const int rows = JpegStripRows;
  JpegStripPixels = 0;
  JpegStripRows = 32;
  const auto fresh = [](const TBitmap& p, int quality) { return EncodeJpeg(p, quality, [] {}); };
  TJpegKeptStrips kept;
  TBitmap picture = Noise(150, 200, PixelFormat::pf24bit, 5);
  EXPECT_EQ(EncodeJpeg(picture, 95, {}, &kept), fresh(picture, 95));
  EXPECT_EQ(kept.Rows.size(), 7u);
  const auto change = [&](int from, int to) {
    for (int y = from; y < to; ++y) picture.ScanLine(y)[3 * (y % 150)] ^= 0x5A;
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
    int quality;
  } steps[] = {{"nothing changed", [] {}, 95},
               {"one strip", [&] { change(40, 50); }, 95},
               {"two strips", [&] { change(60, 70); }, 95},
               {"the last strip", [&] { change(195, 200); }, 95},
               {"every row", [&] { change(0, 200); }, 95},
               {"another quality", [] {}, 80},
               {"another size", [&] { picture = Noise(150, 190, PixelFormat::pf24bit, 6); }, 80},
               {"another format", [&] { picture.SetPixelFormat(PixelFormat::pf32bit); }, 80},
               {"a strip of the 32-bit picture", [&] { picture.ScanLine(100)[9] ^= 1; }, 80}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    EXPECT_EQ(EncodeJpeg(picture, step.quality, {}, &kept), fresh(picture, step.quality));
  }
  JpegStripPixels = std::int64_t(1) << 40;
  EXPECT_EQ(EncodeJpeg(picture, 80, {}, &kept), EncodeJpeg(picture, 80));
  EXPECT_TRUE(kept.Rows.empty());
  JpegStripPixels = pixels;
  JpegStripRows = rows;
}

TEST(ImageIo, JpegRoundTripIsCloseAndHasJfifHeader) {
  TBitmap in = Smooth(64, 48);
  Bytes jpg = EncodeJpeg(in);
  ASSERT_GT(jpg.size(), 11u);
  EXPECT_EQ(Bytes(jpg.begin(), jpg.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(jpg.data()) + 6, 5), std::string("JFIF\0", 5));
  TBitmap out = DecodeImage(jpg);
  ASSERT_EQ(out.Width(), 64);
  ASSERT_EQ(out.Height(), 48);
  EXPECT_LE(MaxDifference(in, out), 6);
  // A file that lacks only its end marker still opens (one cut inside the scan does not: see
  // the damaged-data table).
  EXPECT_EQ(DecodeImage(Bytes(jpg.begin(), jpg.end() - 2)), out);

  TBitmap in32 = in;
  in32.SetPixelFormat(PixelFormat::pf32bit);
  TBitmap out32 = DecodeImage32(EncodeJpeg(in32));
  EXPECT_EQ(Bgra(out32, 5, 5) >> 24, 255u);  // alpha of a JPEG is opaque
  out32.SetPixelFormat(PixelFormat::pf24bit);
  EXPECT_EQ(out32, out);  // the alpha of a 32-bit picture is ignored when encoding

  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {5, 3}}) {
    TBitmap small(w, h);
    small.Fill(RGB(200, 100, 50));
    TBitmap back = DecodeImage(EncodeJpeg(small));
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), h);
    EXPECT_LE(MaxDifference(small, back), 3);
  }
}

// ---- PNG variants ----

struct PngSpec {
  int colourType, bitDepth, w, h;
  Bytes rows;  // raw rows, back to back
  std::vector<png_color> palette = {};
  Bytes trnsPalette = {};
  png_color_16 trnsColour{};
  bool trnsColourSet = false;
  bool interlaced = false;
};

Bytes WritePng(const PngSpec& s) {
  Bytes out;
  std::vector<png_bytep> rows;
  std::size_t rowBytes = s.rows.size() / s.h;
  for (int y = 0; y < s.h; ++y) rows.push_back(const_cast<png_bytep>(s.rows.data() + y * rowBytes));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "test PNG writer failed";
    png_destroy_write_struct(&png, &info);
    return {};
  }
  auto append = [](png_structp p, png_bytep d, size_t n) {
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
    bytes->insert(bytes->end(), d, d + n);
  };
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, s.w, s.h, s.bitDepth, s.colourType, s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
  if (!s.trnsPalette.empty()) png_set_tRNS(png, info, s.trnsPalette.data(), int(s.trnsPalette.size()), nullptr);
  if (s.trnsColourSet) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&s.trnsColour));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Every colour type and depth reads as 8-bit BGRA; the 24-bit reading is the same on white.
TEST(ImageIo, PngOfEveryKindReadsAsEightBitChannels) {
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<std::uint32_t> expected;  // 0xAARRGGBB, row by row
  };
  PngSpec palette{PNG_COLOR_TYPE_PALETTE, 2, 3, 1, {0b00011000}};  // indices 0, 1, 2
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  palette.trnsPalette = {255, 0};  // index 1 transparent, index 2 without an entry: opaque
  PngSpec greyKey{PNG_COLOR_TYPE_GRAY, 8, 2, 1, {7, 9}};
  greyKey.trnsColour.gray = 9;
  greyKey.trnsColourSet = true;
  PngSpec interlaced{PNG_COLOR_TYPE_RGB_ALPHA, 8, 3, 3, {}};
  std::vector<std::uint32_t> interlacedPixels;
  for (int i = 0; i < 9; ++i) {
    std::uint8_t r = std::uint8_t(20 * i), g = std::uint8_t(200 - 10 * i), b = 7, a = std::uint8_t(30 * i);
    interlaced.rows.insert(interlaced.rows.end(), {r, g, b, a});
    interlacedPixels.push_back(std::uint32_t(a) << 24 | r << 16 | g << 8 | b);
  }
  interlaced.interlaced = true;
  Case cases[] = {
      {"palette 2-bit with tRNS", palette, {0xFFFF0000, 0x0000FF00, 0xFF0000FF}},
      {"grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1, 3, 1, {0b10100000}}, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4, 2, 1, {0x5F}}, {0xFF555555, 0xFFFFFFFF}},
      {"grey with tRNS key", greyKey, {0xFF070707, 0x00090909}},
      {"grey + alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 2, {100, 50, 200, 255}}, {0x32646464, 0xFFC8C8C8}},
      {"RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16, 1, 1, {0x80, 0x80, 0xFF, 0xFF, 0x01, 0x01}}, {0xFF80FF01}},
      {"RGBA 16-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 16, 1, 1, {0, 0, 0xFF, 0xFF, 0x12, 0x34, 0x80, 0x80}}, {0x8000FF12}},
      {"RGBA interlaced", interlaced, interlacedPixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes png = WritePng(c.spec);
    TBitmap b32 = DecodeImage32(png), b24 = DecodeImage(png);
    ASSERT_EQ(b32.Width(), c.spec.w);
    ASSERT_EQ(b32.Height(), c.spec.h);
    ASSERT_EQ(b24.Format(), PixelFormat::pf24bit);
    for (int y = 0; y < c.spec.h; ++y)
      for (int x = 0; x < c.spec.w; ++x) {
        std::uint32_t e = c.expected[std::size_t(y * c.spec.w + x)];
        EXPECT_EQ(Bgra(b32, x, y), e) << x << "," << y;
        unsigned a = e >> 24;
        for (int ch = 0; ch < 3; ++ch) {
          unsigned v = (e >> (8 * ch)) & 255;
          EXPECT_EQ(b24.ScanLine(y)[3 * x + ch], (v * a + 255 * (255 - a) + 127) / 255) << x << "," << y;
        }
      }
  }
}

TEST(ImageIo, PngTransparencyIsFlattenedOntoWhite) {
  TBitmap in(5, 1, PixelFormat::pf32bit);
  const std::uint8_t pixels[5][4] = {{0, 100, 200, 128}, {0, 100, 200, 0}, {0, 100, 200, 255}, {0, 0, 0, 1}, {10, 20, 30, 254}};
  for (int x = 0; x < 5; ++x) std::memcpy(in.ScanLine(0) + 4 * x, pixels[x], 4);
  TBitmap out = DecodeImage(EncodePng(in));
  // v·a/255 + 255·(255 − a)/255, rounded: for a = 128, blue 0 -> 127.0 + ... = 127.49 -> 127,
  // green 100 -> 177.2 -> 177, red 200 -> 227.4 -> 227.
  const std::uint8_t expected[5][3] = {{127, 177, 227}, {255, 255, 255}, {0, 100, 200}, {254, 254, 254}, {11, 21, 31}};
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(Bytes(out.ScanLine(0) + 3 * x, out.ScanLine(0) + 3 * x + 3), Bytes(expected[x], expected[x] + 3)) << x;
}

// ---- JPEG colour spaces ----

Bytes WriteJpeg(J_COLOR_SPACE space, int components, int w, int h, const Bytes& pixels) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + std::size_t(y) * w * components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

TEST(ImageIo, GreyAndCmykJpegsReadAsColour) {
  Bytes grey(8 * 8);
  for (int i = 0; i < 64; ++i) grey[i] = std::uint8_t(60 + i);
  TBitmap g = DecodeImage32(WriteJpeg(JCS_GRAYSCALE, 1, 8, 8, grey));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t* p = g.ScanLine(y) + 4 * x;
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
      EXPECT_LE(std::abs(p[0] - grey[y * 8 + x]), 2);
      EXPECT_EQ(p[3], 255);
    }
  // libjpeg marks CMYK files as Adobe's, whose values are inverted (255 = no ink):
  // C 255, M 128, Y 0, K 255 is red 255, green 128, blue 0.
  Bytes cmyk;
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 128, 0, 255});
  TBitmap c = DecodeImage(WriteJpeg(JCS_CMYK, 4, 8, 8, cmyk));
  ASSERT_EQ(c.Width(), 8);
  EXPECT_NEAR(c.ScanLine(3)[3 * 3 + 0], 0, 2);
  EXPECT_NEAR(c.ScanLine(3)[3 * 3 + 1], 128, 2);
  EXPECT_NEAR(c.ScanLine(3)[3 * 3 + 2], 255, 2);
}

// ---- Exif orientation ----

// The TIFF structure of an Exif segment as phones write it: a first directory with the picture
// width and then the orientation (one SHORT), and no next directory. Offsets in the segment's
// data: byte order at 6, directory at 14, the orientation entry at 28 (its type at 30, count at
// 32, value at 36), the next directory's offset at 40.
Bytes ExifData(bool bigEndian, std::uint16_t orientation) {
  Bytes d = {'E', 'x', 'i', 'f', 0, 0};
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d.push_back(std::uint8_t(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
  };
  d.push_back(bigEndian ? 'M' : 'I');
  d.push_back(bigEndian ? 'M' : 'I');
  put(42, 2);
  put(8, 4);  // the first directory follows the header
  put(2, 2);
  put(0x0100, 2), put(3, 2), put(1, 4), put(5, 2), put(0, 2);
  put(0x0112, 2), put(3, 2), put(1, 4), put(orientation, 2), put(0, 2);
  put(0, 4);
  return d;
}

// The JPEG with an APP1 segment holding `data` right after its start marker, where phones put it.
Bytes WithApp1(const Bytes& jpeg, const Bytes& data) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  const std::size_t length = data.size() + 2;
  out.insert(out.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)});
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// A copy of `b` of the given size whose pixel (x, y) is b's pixel from(x, y).
template <class From>
TBitmap Remapped(const TBitmap& b, int w, int h, From from) {
  TBitmap out(w, h, b.Format());
  const int bpp = b.BytesPerPixel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto [sx, sy] = from(x, y);
      std::memcpy(out.ScanLine(y) + x * bpp, b.ScanLine(sy) + sx * bpp, std::size_t(bpp));
    }
  return out;
}

// What `convert -auto-orient` makes of a stored picture (checked against ImageMagick by hand on
// the files these tests build): 5 to 8 are the main diagonal's mirror followed by what 1 to 4 do.
TBitmap Upright(TBitmap b, int orientation) {
  const int w = b.Width(), h = b.Height();
  if (orientation >= 5) {
    b = Remapped(b, h, w, [](int x, int y) { return std::pair{y, x}; });
    orientation -= 4;
  }
  const int uw = b.Width(), uh = b.Height();
  if (orientation == 2 || orientation == 3)
    b = Remapped(b, uw, uh, [&](int x, int y) { return std::pair{uw - 1 - x, y}; });
  if (orientation == 3 || orientation == 4)
    b = Remapped(b, uw, uh, [&](int x, int y) { return std::pair{x, uh - 1 - y}; });
  return b;
}

TEST(ImageIo, JpegIsReadUprightAsItsExifOrientationSays) {
  // Compared with the same scan data read without Exif, which is exact despite JPEG's loss.
  Bytes cmyk;
  for (int i = 0; i < 5 * 3; ++i) cmyk.insert(cmyk.end(), {std::uint8_t(17 * i), std::uint8_t(255 - 9 * i), 90, 200});
  const struct {
    const char* name;
    Bytes jpeg;
  } sources[] = {
      {"5 x 3", EncodeJpeg(Noise(5, 3, PixelFormat::pf24bit))},
      {"23 x 37, rows in several bands", EncodeJpeg(Noise(23, 37, PixelFormat::pf24bit))},
      {"CMYK", WriteJpeg(JCS_CMYK, 4, 5, 3, cmyk)},
  };
  for (const auto& source : sources)
    for (auto decode : {DecodeImage, DecodeImage32}) {
      const TBitmap stored = decode(source.jpeg);
      for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool bigEndian : {false, true}) {
          SCOPED_TRACE(std::string(source.name) + ", orientation " + std::to_string(orientation) +
                       (bigEndian ? ", MM" : ", II") + (stored.BytesPerPixel() == 4 ? ", 32-bit" : ", 24-bit"));
          const TBitmap read = decode(WithApp1(source.jpeg, ExifData(bigEndian, std::uint16_t(orientation))));
          EXPECT_EQ(read.Width(), orientation >= 5 ? stored.Height() : stored.Width());
          EXPECT_EQ(read, Upright(stored, orientation));
        }
    }
}

TEST(ImageIo, JpegWithDamagedOrOddExifIsReadAsStored) {
  const Bytes jpeg = EncodeJpeg(Noise(5, 3, PixelFormat::pf24bit));
  const TBitmap stored = DecodeImage(jpeg);
  const Bytes six = ExifData(false, 6);  // each case below spoils a segment that says 6
  auto changed = [&](std::size_t at, std::uint32_t v, int bytes) {
    Bytes d = six;
    PutLe(d, at, v, bytes);
    return d;
  };
  Bytes xmp(six);
  std::memcpy(xmp.data(), "XMP\0\0\0", 6);
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"header only", Bytes(six.begin(), six.begin() + 6)},
      {"TIFF header cut short", Bytes(six.begin(), six.begin() + 13)},
      {"cut inside the directory's count", Bytes(six.begin(), six.begin() + 15)},
      {"cut inside the orientation entry", Bytes(six.begin(), six.begin() + 38)},
      {"not an Exif segment", xmp},
      {"unknown byte order", changed(6, 'I' | 'M' << 8, 2)},
      {"not TIFF", changed(8, 43, 2)},
      {"directory beyond the segment", changed(10, 44, 4)},
      {"directory offset wrapping around", changed(10, 0xFFFFFFFE, 4)},
      {"more entries than the segment holds", changed(14, 3, 2)},
      {"entry count at its largest", changed(14, 0xFFFF, 2)},
      {"no entries", changed(14, 0, 2)},
      {"orientation as a LONG", changed(30, 4, 2)},
      {"two orientation values", changed(32, 2, 4)},
      {"orientation 0", changed(36, 0, 2)},
      {"orientation 9", changed(36, 9, 2)},
      {"orientation 0x0600 (6 in the wrong byte order)", changed(36, 0x0600, 2)},
  };
  EXPECT_EQ(DecodeImage(WithApp1(jpeg, six)).Width(), 3);  // the unspoilt segment turns the picture
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeImage(WithApp1(jpeg, c.data)), stored);
  }
  // The first Exif segment counts; one after it, or other APP1 segments before it, do not.
  EXPECT_EQ(DecodeImage(WithApp1(WithApp1(jpeg, ExifData(true, 3)), ExifData(false, 1))), stored);
  EXPECT_EQ(DecodeImage(WithApp1(WithApp1(jpeg, six), xmp)), Upright(stored, 6));
}

// ---- BMP variants ----

// A BMP with a 40-byte info header (or `headerBytes` of another size), the palette or masks
// that follow it, and the given raw rows.
Bytes MakeBmp(int w, int h, int bits, std::uint32_t compression, const Bytes& extra, const Bytes& rows,
              std::uint32_t headerBytes = 40) {
  Bytes d(14 + headerBytes, 0);
  d[0] = 'B';
  d[1] = 'M';
  PutLe(d, 14, headerBytes, 4);
  if (headerBytes == 12) {
    PutLe(d, 18, std::uint32_t(w), 2);
    PutLe(d, 20, std::uint32_t(h), 2);
    PutLe(d, 22, 1, 2);
    PutLe(d, 24, std::uint32_t(bits), 2);
  } else {
    PutLe(d, 18, std::uint32_t(w), 4);
    PutLe(d, 22, std::uint32_t(h), 4);
    PutLe(d, 26, 1, 2);
    PutLe(d, 28, std::uint32_t(bits), 2);
    PutLe(d, 30, compression, 4);
  }
  d.insert(d.end(), extra.begin(), extra.end());
  PutLe(d, 10, std::uint32_t(d.size()), 4);
  d.insert(d.end(), rows.begin(), rows.end());
  PutLe(d, 2, std::uint32_t(d.size()), 4);
  return d;
}

TEST(ImageIo, BmpOfEveryUncompressedKindReads) {
  const Bytes twoColours = {0, 0, 0, 0, 0, 0, 255, 0};  // black, red
  const Bytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes data;
    int w, h;
    std::vector<std::uint32_t> expected;  // 0xAARRGGBB read by DecodeImage32, rows top-down
  } cases[] = {
      {"1-bit bottom-up", MakeBmp(3, 2, 1, 0, twoColours, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}), 3, 2,
       {0xFF000000, 0xFFFF0000, 0xFF000000, 0xFFFF0000, 0xFF000000, 0xFFFF0000}},
      {"4-bit", MakeBmp(3, 1, 4, 0, {0, 0, 0, 0, 1, 2, 3, 0}, {0x01, 0x10, 0, 0}), 3, 1, {0xFF000000, 0xFF030201, 0xFF030201}},
      {"8-bit top-down, index past the palette", MakeBmp(2, -2, 8, 0, twoColours, {1, 0, 0, 0, 0, 7, 0, 0}), 2, 2,
       {0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF000000}},
      {"16-bit 5-5-5", MakeBmp(1, 1, 16, 0, {}, {0x1F, 0x7C, 0, 0}), 1, 1, {0xFFFF00FF}},
      {"16-bit 5-6-5 masks", MakeBmp(2, 1, 16, 3, masks565, {0x00, 0xF8, 0xE0, 0x07}), 2, 1, {0xFFFF0000, 0xFF00FF00}},
      {"24-bit core header", MakeBmp(1, 1, 24, 0, {}, {1, 2, 3, 0}, 12), 1, 1, {0xFF030201}},
      {"32-bit, zero fourth byte means opaque", MakeBmp(2, 1, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 2, 1,
       {0xFF030201, 0xFF060504}},
      {"32-bit with alpha", MakeBmp(2, 1, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 9}), 2, 1, {0x00030201, 0x09060504}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b32 = DecodeImage32(c.data), b24 = DecodeImage(c.data);
    ASSERT_EQ(b32.Width(), c.w);
    ASSERT_EQ(b32.Height(), c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        EXPECT_EQ(Bgra(b32, x, y), c.expected[std::size_t(y * c.w + x)]) << x << "," << y;
        // A BMP has no transparency: the 24-bit reading drops the fourth byte.
        EXPECT_EQ(Bgra(b24, x, y), c.expected[std::size_t(y * c.w + x)] | 0xFF000000u) << x << "," << y;
      }
  }
}

// ---- damaged data ----

TEST(ImageIo, DamagedDataThrowsImageError) {
  Bytes jpg = EncodeJpeg(Noise(64, 64, PixelFormat::pf24bit));  // mostly scan data
  Bytes png = EncodePng(Noise(20, 20, PixelFormat::pf32bit));
  Bytes bmp = EncodeBmp(Noise(4, 4, PixelFormat::pf24bit));
  auto changed = [](Bytes d, std::size_t at, std::uint32_t v, int bytes = 4) {
    PutLe(d, at, v, bytes);
    return d;
  };
  Bytes random(300);
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = std::uint8_t(i * 37 + 11);
  Bytes pngBadCrc = png;
  pngBadCrc[16] ^= 1;  // inside IHDR
  struct Case {
    const char* name;
    Bytes data;
    const char* says;  // a part of the message
  } cases[] = {
      {"empty", {}, "empty"},
      {"random bytes", random, "unknown picture format"},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "GIF"},
      {"JPEG signature only", {0xFF, 0xD8, 0xFF}, "JPEG"},
      {"JPEG cut in its headers", Bytes(jpg.begin(), jpg.begin() + 300), "JPEG"},
      {"JPEG cut in its scan", Bytes(jpg.begin(), jpg.begin() + jpg.size() / 2), "premature end"},
      {"truncated PNG", Bytes(png.begin(), png.begin() + png.size() / 2), "truncated"},
      {"PNG with a bad header checksum", pngBadCrc, "PNG"},
      {"BMP header only", Bytes(bmp.begin(), bmp.begin() + 20), "truncated"},
      {"BMP pixels cut short", Bytes(bmp.begin(), bmp.end() - 20), "truncated"},
      {"BMP lying width", changed(bmp, 18, 0x7FFFFFFF), "too large"},
      {"BMP lying height", changed(bmp, 22, 0x80000000), "too large"},
      {"BMP zero width", changed(bmp, 18, 0), "size"},
      {"BMP lying header size", changed(bmp, 14, 0xFFFFFFF0), "truncated"},
      {"BMP pixel offset past the end", changed(bmp, 10, 100000), "offset"},
      {"BMP odd bit depth", changed(bmp, 28, 7, 2), "bit depth"},
      {"BMP RLE", changed(bmp, 30, 1), "RLE"},
      {"BMP masks missing", MakeBmp(1, 1, 32, 3, {}, {}), "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto decode : {DecodeImage, DecodeImage32}) {
      try {
        decode(c.data);
        ADD_FAILURE() << "no error";
      } catch (const EImageError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      }
    }
  }
}

// ---- files ----

class ImageIoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("atv-imageio-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder_;
};

void ExpectError(const std::function<void()>& f, const std::string& says) {
  try {
    f();
    ADD_FAILURE() << "no error, expected one saying " << says;
  } catch (const EImageError& e) {
    EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
  }
}

TEST_F(ImageIoFiles, WriteImageFileChoosesTheFormatByExtensionAndReadsBack) {
  TBitmap picture = Noise(7, 5, PixelFormat::pf24bit);
  WriteImageFile(Path("a.PNG"), picture);
  WriteImageFile(Path("b.Bmp"), picture);
  WriteImageFile(Path("c.JPEG"), Smooth(7, 5));
  WriteImageFile(Path("d.jpg"), Smooth(7, 5));
  EXPECT_EQ(DetectImageType(ReadFileBytes(Path("a.PNG"))), ImageFileType::Png);
  EXPECT_EQ(DetectImageType(ReadFileBytes(Path("b.Bmp"))), ImageFileType::Bmp);
  EXPECT_EQ(DetectImageType(ReadFileBytes(Path("c.JPEG"))), ImageFileType::Jpeg);
  EXPECT_EQ(ReadImageFile(Path("a.PNG")), picture);
  EXPECT_EQ(ReadImageFile(Path("b.Bmp")), picture);
  EXPECT_EQ(ReadImageFile32(Path("d.jpg")).Width(), 7);
  // Replacing a file leaves only the new one, without temporary files.
  WriteImageFile(Path("a.PNG"), Noise(2, 2, PixelFormat::pf24bit, 3));
  EXPECT_EQ(ReadImageFile(Path("a.PNG")), Noise(2, 2, PixelFormat::pf24bit, 3));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.PNG", "b.Bmp", "c.JPEG", "d.jpg"}));
}

TEST_F(ImageIoFiles, WrittenJpegCarriesNoOrientation) {
  // A turned photo is written upright and without Exif, so every reader shows it the same way.
  const TBitmap upright = DecodeImage(WithApp1(EncodeJpeg(Smooth(16, 9)), ExifData(true, 6)));
  ASSERT_EQ(upright.Width(), 9);
  WriteImageFile(Path("upright.jpg"), upright);
  const Bytes written = ReadFileBytes(Path("upright.jpg"));
  // The segments before the scan: none is APP1.
  std::size_t at = 2;
  while (at + 4 <= written.size() && written[at] == 0xFF && written[at + 1] != 0xDA) {
    EXPECT_NE(written[at + 1], 0xE1) << "APP1 at " << at;
    at += 2 + (written[at + 2] << 8 | written[at + 3]);
  }
  ASSERT_EQ(written[at + 1], 0xDA);
  const TBitmap back = ReadImageFile(Path("upright.jpg"));
  EXPECT_EQ(back.Width(), 9);
  EXPECT_EQ(back.Height(), 16);
  EXPECT_LE(MaxDifference(upright, back), 12);  // JPEG's loss only: a mirror would differ by over 100
}

TEST_F(ImageIoFiles, BadPathsThrowNamingThePath) {
  TBitmap picture(2, 2);
  ExpectError([&] { ReadFileBytes(folder_.string()); }, folder_.string() + " is not a regular file");
  ExpectError([&] { ReadFileBytes("/dev/null"); }, "/dev/null is not a regular file");
  ExpectError([&] { ReadFileBytes(Path("missing.png")); }, "cannot open " + Path("missing.png") + ": ");
  std::ofstream(Path("bad.png")) << "not a picture";
  ExpectError([&] { ReadImageFile(Path("bad.png")); }, Path("bad.png") + ": unknown picture format");
  ExpectError([&] { WriteImageFile(Path("x.gif"), picture); }, "cannot write " + Path("x.gif"));
  ExpectError([&] { WriteImageFile(Path("x.png"), TBitmap()); }, "empty picture");
  ExpectError([&] { WriteImageFile(Path("no-folder/x.png"), picture); }, "cannot write " + Path("no-folder/x.png"));
  // The target is a folder: the temporary file is written and then cannot take its place.
  fs::create_directory(folder_ / "taken.png");
  ExpectError([&] { WriteImageFile(Path("taken.png"), picture); }, "cannot write " + Path("taken.png"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"bad.png", "taken.png"}));
  EXPECT_TRUE(fs::is_directory(folder_ / "taken.png"));
}

}  // namespace
