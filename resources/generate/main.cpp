// atelvion-generate: paints every built-in picture from fixed seeds and writes it where the
// build embeds it from. Run by hand after a painter changes; the normal build only embeds the
// committed files.
//
//   atelvion-generate OUTDIR [FILE...]       writes OUTDIR/<Owner>/<Name>.<ext> for every picture,
//                                            or only for the files named (Owner/Name.ext)
//   atelvion-generate --contact-sheet FILE   all pictures, reduced, on one PNG sheet
//   atelvion-generate --hashes               the pixel hashes the generator test compares
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/imageio.h"
#include "resources/generate/catalogue.h"
#include "resources/generate/paint_util.h"

namespace {

std::vector<std::uint8_t> Encode(const PictureEntry& e, const TBitmap& picture) {
  switch (e.format) {
    case StoredFormat::GreyJpeg: return EncodeJpegGrey(picture, 95);
    case StoredFormat::ColourJpeg: return EncodeJpeg(picture, 95);
    case StoredFormat::AlphaPng:
    case StoredFormat::ColourPng: return EncodePng(picture, 9);
    case StoredFormat::Bmp: return EncodeBmp(picture);
  }
  return {};
}

int WriteAll(const std::string& outdir, const std::vector<std::string>& only) {
  for (const std::string& file : only)
    if (std::none_of(BuiltinPictures().begin(), BuiltinPictures().end(),
                     [&](const PictureEntry& e) { return PictureFileName(e) == file; }))
      throw std::invalid_argument("no built-in picture " + file);
  for (const PictureEntry& e : BuiltinPictures()) {
    if (!only.empty() && std::find(only.begin(), only.end(), PictureFileName(e)) == only.end()) continue;
    TBitmap picture = PaintPicture(e);
    std::filesystem::path path = std::filesystem::path(outdir) / PictureFileName(e);
    std::filesystem::create_directories(path.parent_path());
    std::vector<std::uint8_t> bytes = Encode(e, picture);
    WriteFileBytes(path.string(), bytes);
    std::printf("%-45s %5d x %-5d %8zu bytes\n", PictureFileName(e).c_str(), picture.Width(), picture.Height(),
                bytes.size());
  }
  return 0;
}

// A checker of two greys behind the brushes with transparency.
void Checker(TBitmap& sheet, int x0, int y0, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = ((x / 8 + y / 8) % 2) ? 150 : 185;
      sheet.SetPixel(x0 + x, y0 + y, RGB(v, v, v));
    }
}

// Pictures whose readers subtract them from the drawing: they are stored as the negative of the
// material they give, and the sheet shows them the way a drawing shows them.
bool ShownInverted(const std::string& file) {
  for (const char* f : {"Repository/Form4ImageList1.jpg", "Repository/Image1.jpg", "Form1/Watercolor_Texture.jpg",
                        "Form1/impasto_texture.jpg"})
    if (file == f) return true;
  return false;
}

int ContactSheet(const std::string& file) {
  // Rows of reduced pictures; big pictures to at most 400 pixels wide, small brushes doubled.
  const int sheetWidth = 1700, gap = 12;
  struct Placed {
    TBitmap picture;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = gap, y = gap, rowHeight = 0;
  for (const PictureEntry& e : BuiltinPictures()) {
    TBitmap picture = PaintPicture(e);
    const bool inverted = ShownInverted(PictureFileName(e));
    if (inverted) {
      // Mirrored around each channel's mean, which is the level the reader takes as neutral.
      const int bpp = picture.BytesPerPixel();
      double sum[4] = {0, 0, 0, 0};
      for (int yy = 0; yy < picture.Height(); ++yy)
        for (int i = 0; i < picture.Width() * bpp; ++i) sum[i % bpp] += picture.ScanLine(yy)[i];
      const double n = double(picture.Width()) * picture.Height();
      for (int yy = 0; yy < picture.Height(); ++yy)
        for (int i = 0; i < picture.Width() * bpp; ++i) {
          std::uint8_t& v = picture.ScanLine(yy)[i];
          v = std::uint8_t(std::clamp(int(2 * sum[i % bpp] / n) - v, 0, 255));
        }
    }
    int w = picture.Width(), h = picture.Height();
    double scale = w > 400 ? 400.0 / w : (w < 120 ? 2.0 : 1.0);
    if (h * scale > 640) scale = 640.0 / h;
    int sw = std::max(1, int(w * scale)), sh = std::max(1, int(h * scale));
    TBitmap shown;
    if (scale < 1) {
      shown = paint::Reduce(picture, sw, sh);
    } else {
      shown = TBitmap(sw, sh, picture.Format());
      for (int yy = 0; yy < sh; ++yy)
        for (int xx = 0; xx < sw; ++xx) {
          const std::uint8_t* s = picture.ScanLine(int(yy / scale)) + std::size_t(int(xx / scale)) * picture.BytesPerPixel();
          std::uint8_t* d = shown.ScanLine(yy) + std::size_t(xx) * shown.BytesPerPixel();
          for (int c = 0; c < picture.BytesPerPixel(); ++c) d[c] = s[c];
        }
    }
    if (x + sw + gap > sheetWidth) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    std::printf("%-45s at (%d, %d) shown %d x %d%s\n", PictureFileName(e).c_str(), x, y, sw, sh,
                inverted ? " as a drawing shows it" : "");
    placed.push_back({std::move(shown), x, y});
    x += sw + gap;
    rowHeight = std::max(rowHeight, sh);
  }
  TBitmap sheet(sheetWidth, y + rowHeight + gap);
  sheet.Fill(RGB(96, 96, 96));
  for (const Placed& p : placed) {
    if (p.picture.Format() == PixelFormat::pf32bit) Checker(sheet, p.x, p.y, p.picture.Width(), p.picture.Height());
    paint::PutPicture(sheet, p.picture, p.x, p.y);
  }
  WriteImageFile(file, sheet);
  return 0;
}

int Hashes() {
  for (const PictureEntry& e : BuiltinPictures()) {
    TBitmap picture = PaintPicture(e);
    std::printf("    {\"%s\", 0x%016" PRIx64 "ull},\n", PictureFileName(e).c_str(), PaintedHash(picture));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string a = argc > 1 ? argv[1] : "";
    if (a == "--contact-sheet" && argc == 3) return ContactSheet(argv[2]);
    if (a == "--hashes" && argc == 2) return Hashes();
    if (argc >= 2 && !a.empty() && a[0] != '-') return WriteAll(a, std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr,
                 "usage: atelvion-generate OUTDIR [Owner/Name.ext...]\n"
                 "       atelvion-generate --contact-sheet FILE.png\n"
                 "       atelvion-generate --hashes\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "atelvion-generate: %s\n", e.what());
    return 1;
  }
}
