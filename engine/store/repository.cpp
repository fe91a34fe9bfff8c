/*
 * Fills the store by decoding each entry of a table of embedded pictures into the member the entry
 * names, then cuts the first paper texture into Image4. Every brush-slot writer runs its work
 * through MakeBrush, which lets an EBrushError pass and turns a lack of memory or any other
 * standard exception into an EBrushError whose message is in the current language and names the
 * file when there is one. Each writer builds the new picture in a local and moves it into its
 * member only after MakeBrush has returned, so a throw leaves the member as it was. The file
 * loaders read and decode the bytes, then hand the picture to the matching setter.
 */
#include "engine/store/repository.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/store/strip_tile.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "resources/embedded.h"

namespace {

// One embedded picture and the store member it is decoded into.
struct StoredPicture {
  const char* file;  // built-in file name
  // Pointer to the TRepository member; the constructor assigns through this->*field.
  TBitmap TRepository::*field;
  bool alpha;        // kept as 32-bit with its alpha
  // Used only when the file is not embedded, to size the blank picture put in its place.
  int width, height;
};

// The constructor decodes these in table order. Each member appears once, and Image4 is not among
// them because it is cut from Form4ImageList1 afterwards.
const StoredPicture kStored[] = {
    {"pictures/Repository/Image1.jpg", &TRepository::Image1, false, 1452, 1032},
    {"pictures/Repository/Form1ImageList1.jpg", &TRepository::Form1ImageList1, false, 300, 600},
    {"pictures/Repository/Form1ImageList2.jpg", &TRepository::Form1ImageList2, false, 1250, 2000},
    {"pictures/Repository/Form4ImageList1.jpg", &TRepository::Form4ImageList1, false, 1280, 512},
    {"pictures/Repository/RepositoryPencilImageList.jpg", &TRepository::RepositoryPencilImageList, false, 1280, 410},
    {"pictures/Repository/PencilStroke.bmp", &TRepository::PencilStroke, false, 100, 100},
    {"pictures/Repository/PencilStroke2.bmp", &TRepository::PencilStroke2, false, 100, 100},
    {"pictures/Repository/PaintBrush3D.png", &TRepository::PaintBrush3D, true, 94, 95},
    {"pictures/Repository/StandardPaintBrush3D.png", &TRepository::StandardPaintBrush3D, true, 94, 95},
    {"pictures/Repository/PaintBrushSim.png", &TRepository::PaintBrushSim, true, 80, 80},
    {"pictures/Repository/PaintBrushSim2.png", &TRepository::PaintBrushSim2, true, 54, 56},
    {"pictures/Repository/PaintBrushSim3.png", &TRepository::PaintBrushSim3, true, 38, 39},
    {"pictures/Repository/Painting4Brush.png", &TRepository::Painting4Brush, true, 507, 239},
    {"pictures/Repository/Painting4Brush1.png", &TRepository::Painting4Brush1, true, 255, 180},
    {"pictures/Repository/Painting4Brush2.png", &TRepository::Painting4Brush2, true, 354, 114},
    {"pictures/Repository/Painting4Brush3.png", &TRepository::Painting4Brush3, true, 300, 126},
    {"pictures/Repository/Painting4Brush4.png", &TRepository::Painting4Brush4, true, 223, 115},
    {"pictures/Repository/CustomBrush.bmp", &TRepository::CustomBrush, false, 64, 64},
    {"pictures/Form1/Image3.jpg", &TRepository::Image3, false, 512, 166},
    {"pictures/Form1/PencilImage.jpg", &TRepository::PencilImage, false, 500, 500},
    {"pictures/Form1/BrushImage.jpg", &TRepository::BrushImage, false, 250, 250},
    {"pictures/Form1/Watercolor_Texture.jpg", &TRepository::Watercolor_Texture, false, 1024, 768},
    {"pictures/Form1/impasto_texture.jpg", &TRepository::impasto_texture, false, 1024, 768},
};

// Decodes one table entry into the format that its alpha flag asks for.
TBitmap LoadStored(const StoredPicture& s) {
  const EmbeddedFile* f = FindEmbedded(s.file);
  // A program built without its pictures still runs: the slot gets a white picture of the
  // stated size (the store's data test fails on such a build).
  if (!f) return TBitmap(s.width, s.height, s.alpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  std::span<const std::uint8_t> data(f->data, f->size);
  // A decode failure is not caught here, so it leaves the constructor as an exception.
  return s.alpha ? DecodeImage32(data) : DecodeImage(data);
}

// Side of the square custom-brush slot, 1.42 times the longer side. For example, 100 x 60 gives
// 142. The product is taken in 64 bits, and the largest longer side accepted is 14085 (giving
// 20000); 14086 gives 20002 and is refused.
int BrushSideFor(int w, int h) {
  if (w <= 0 || h <= 0) throw EBrushError(CurrentText(kTextBrushPictureEmpty));
  std::int64_t side = std::int64_t(std::max(w, h)) * 142 / 100;
  if (side > kMaxBrushSide)
    throw EBrushError(CurrentTextWith(kTextBrushSlotTooLarge, {std::to_string(w), std::to_string(h),
                                                               std::to_string(side), std::to_string(kMaxBrushSide)}));
  return int(side);
}

// Upper bound only; zero or negative sizes pass this check.
void CheckBrushSize(int w, int h) {
  if (w > kMaxBrushSide || h > kMaxBrushSide)
    throw EBrushError(CurrentTextWith(kTextBrushPictureTooLarge,
                                      {std::to_string(w), std::to_string(h), std::to_string(kMaxBrushSide)}));
}

// Runs `make` and turns a failure into an EBrushError that says what went wrong, in the current
// language; `path` names the brush file, or is empty for a picture handed over.
template <typename F>
TBitmap MakeBrush(const std::string& path, F make) {
  // Built only when needed, so the message text is read only on a failure.
  auto noMemory = [&] {
    return EBrushError(path.empty() ? CurrentText(kTextBrushPictureNoMemory)
                                    : CurrentTextWith(kTextBrushFileNoMemory, {path}));
  };
  try {
    return make();
  } catch (const EBrushError&) {
    throw;
  } catch (const EOutOfMemory&) {
    throw noMemory();
  } catch (const std::bad_alloc&) {
    throw noMemory();
  } catch (const std::exception& e) {
    // The exception's own text fills the reason placeholder.
    throw EBrushError(path.empty() ? CurrentTextWith(kTextBrushPictureNotRead, {e.what()})
                                   : CurrentTextWith(kTextBrushFileNotRead, {path, e.what()}));
  }
}

TBitmap ReadBrushFile(const std::string& path, bool alpha) {
  return MakeBrush(path, [&] {
    // Failures to read the file also reach MakeBrush and become an EBrushError naming the path.
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    std::span<const std::uint8_t> data(bytes);
    if (alpha) {
      // The type is detected from the bytes, not from the file name.
      if (DetectImageType(data) != ImageFileType::Png) throw EImageError("not a PNG file");
      return DecodeImage32(data);
    }
    return DecodeImage(data);
  });
}

}  // namespace

// Image4 is not in the table; it is filled below from Form4ImageList1, which must already be
// decoded.
TRepository::TRepository() : EnglishText(::EnglishText()) {
  for (const StoredPicture& s : kStored) this->*s.field = LoadStored(s);
  // The main window's texture tile starts as the first paper texture.
  SelectPaperTexture(*this, 0);
}

void TRepository::LoadCustomBrush(const std::string& path) { SetCustomBrush(ReadBrushFile(path, false)); }

void TRepository::SetCustomBrush(const TBitmap& picture) {
  int w = picture.Width(), h = picture.Height();
  // The slot is built aside and swapped in only when complete, so a refused brush leaves the
  // previous one in place.
  TBitmap slot = MakeBrush({}, [&] {
    // Throws for an empty picture before anything is allocated.
    int side = BrushSideFor(w, h);
    TBitmap square(side, side);
    // For example, 100 x 60 in a side of 142 is placed at left 21, top 41, which centres it.
    int left = (side - w) / 2, top = (side - h) / 2;
    int bpp = picture.BytesPerPixel();
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = picture.ScanLine(y);
      // The destination is 24-bit (3 bytes per pixel). The source advances by its own bytes per
      // pixel and only its first three bytes are copied, so a 32-bit picture loses its alpha.
      std::uint8_t* d = square.ScanLine(top + y) + std::size_t(left) * 3;
      for (int x = 0; x < w; ++x, s += bpp, d += 3) std::memcpy(d, s, 3);
    }
    return square;
  });
  // Reached only when MakeBrush returned a complete slot.
  CustomBrush = std::move(slot);
}

void TRepository::LoadPaintBrush3D(const std::string& path) { SetPaintBrush3D(ReadBrushFile(path, true)); }

void TRepository::SetPaintBrush3D(const TBitmap& brush) {
  TBitmap copy = MakeBrush({}, [&] {
    // Only the upper size limit is checked; the picture is not padded into a square.
    CheckBrushSize(brush.Width(), brush.Height());
    TBitmap c = brush;
    c.SetPixelFormat(PixelFormat::pf32bit);
    return c;
  });
  PaintBrush3D = std::move(copy);
}

// Assigns the built-in brush directly, without the size check that the setters make.
void TRepository::ResetPaintBrush3D() { PaintBrush3D = StandardPaintBrush3D; }

// Same steps as SetPaintBrush3D, writing the painting-4 slot.
void TRepository::SetPainting4Brush(const TBitmap& brush) {
  TBitmap copy = MakeBrush({}, [&] {
    CheckBrushSize(brush.Width(), brush.Height());
    TBitmap c = brush;
    c.SetPixelFormat(PixelFormat::pf32bit);
    return c;
  });
  Painting4Brush = std::move(copy);
}
