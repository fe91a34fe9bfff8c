// PNG reading and writing through libpng.
//
// libpng reports errors by longjmp to the point set with setjmp(png_jmpbuf(...)). The routines
// that set it keep every C++ object in a state structure owned by their caller, so the jump
// never skips a destructor; the caller turns the failure into EImageError.
#include "platform/graphics/imageio.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>

namespace {

struct PngMessage {
  char text[200] = "";
};

void StoreMessage(PngMessage& m, png_const_charp text) {
  std::strncpy(m.text, text ? text : "unknown error", sizeof m.text - 1);
  m.text[sizeof m.text - 1] = 0;
}

// Warnings (a bad ancillary chunk, an unusual colour profile) do not spoil the picture.
void IgnoreWarning(png_structp, png_const_charp) {}

// Blends a straight-alpha pixel onto white: v' = (v·a + 255·(255 − a)) / 255 rounded to the
// nearest integer. n / 255 can never lie exactly halfway between two integers (255 is odd), so
// (n + 127) / 255 is the nearest integer without a tie rule.
inline std::uint8_t OnWhite(unsigned v, unsigned a) { return std::uint8_t((v * a + 255 * (255 - a) + 127) / 255); }

void FlattenRow(const std::uint8_t* s, std::uint8_t* d, int width) {
  for (int x = 0; x < width; ++x, s += 4, d += 3) {
    unsigned a = s[3];
    if (a == 255) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    } else {
      d[0] = OnWhite(s[0], a);
      d[1] = OnWhite(s[1], a);
      d[2] = OnWhite(s[2], a);
    }
  }
}

// ---- reading ----

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
  PngMessage message;
  TBitmap out;
  TBitmap work;  // 32-bit rows of an interlaced picture that is flattened onto white
  std::vector<std::uint8_t> row;
  std::vector<png_bytep> rows;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void ReaderError(png_structp png, png_const_charp text) {
  StoreMessage(static_cast<PngReader*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  if (count > r->data.size() - r->pos) png_error(png, "the data ends too early (truncated file)");
  std::memcpy(out, r->data.data() + r->pos, count);
  r->pos += count;
}

void PointRowsAt(PngReader& r, TBitmap& picture) {
  r.rows.resize(std::size_t(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) r.rows[std::size_t(y)] = picture.ScanLine(y);
}

// Returns false after a libpng error (message in r.message).
bool RunPngDecode(PngReader& r, PixelFormat format) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, ReadFromMemory);
  png_read_info(r.png, r.info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  CheckDecodedSize(width, height, "PNG");

  // Everything becomes 8-bit blue, green, red (and alpha when the data has any).
  bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
  bool want32 = format == PixelFormat::pf32bit;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
  if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
  if (bitDepth == 16) png_set_scale_16(r.png);  // rounds 16-bit samples to the nearest 8-bit value
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  if (want32 && !hasAlpha) png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
  int passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  std::size_t channels = (hasAlpha || want32) ? 4 : 3;
  if (png_get_channels(r.png, r.info) != channels || png_get_bit_depth(r.png, r.info) != 8 ||
      png_get_rowbytes(r.png, r.info) != std::size_t(width) * channels)
    png_error(r.png, "unsupported pixel layout");

  r.out = TBitmap(int(width), int(height), format);
  if (hasAlpha && !want32) {
    if (passes == 1) {
      r.row.resize(std::size_t(width) * 4);
      for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(r.png, r.row.data(), nullptr);
        FlattenRow(r.row.data(), r.out.ScanLine(int(y)), int(width));
      }
    } else {
      // Interlaced rows are filled in over several passes, so they need a whole 32-bit picture.
      r.work = TBitmap(int(width), int(height), PixelFormat::pf32bit);
      PointRowsAt(r, r.work);
      png_read_image(r.png, r.rows.data());
      for (png_uint_32 y = 0; y < height; ++y) FlattenRow(r.work.ScanLine(int(y)), r.out.ScanLine(int(y)), int(width));
    }
  } else {
    PointRowsAt(r, r.out);
    png_read_image(r.png, r.rows.data());
  }
  // The end chunk is not read: once every row is decoded, a missing end does not matter.
  return true;
}

// ---- writing ----

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngMessage message;
  std::vector<std::uint8_t> out;
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void WriterError(png_structp png, png_const_charp text) {
  StoreMessage(static_cast<PngWriter*>(png_get_error_ptr(png))->message, text);
  png_longjmp(png, 1);
}

void WriteToMemory(png_structp png, png_bytep data, std::size_t count) {
  auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
  bool ok = true;
  try {
    w->out.insert(w->out.end(), data, data + count);
  } catch (...) {  // no exception may pass through libpng's C frames
    ok = false;
  }
  if (!ok) png_error(png, "not enough memory");
}

void FlushNothing(png_structp) {}

bool RunPngEncode(PngWriter& w, const TBitmap& picture, int level) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &w, WriteToMemory, FlushNothing);
  png_set_compression_level(w.png, level);
  bool is32 = picture.Format() == PixelFormat::pf32bit;
  png_set_IHDR(w.png, w.info, png_uint_32(picture.Width()), png_uint_32(picture.Height()), 8,
               is32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  png_set_bgr(w.png);
  // libpng copies each row before transforming it; the cast never leads to a write.
  for (int y = 0; y < picture.Height(); ++y) png_write_row(w.png, const_cast<png_bytep>(picture.ScanLine(y)));
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

TBitmap DecodePng(std::span<const std::uint8_t> data, PixelFormat format) {
  if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) throw EImageError("not PNG data (no PNG signature)");
  PngReader reader;
  reader.data = data;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, ReaderError, IgnoreWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.png || !reader.info) throw EImageError("cannot start the PNG decoder");
  if (!RunPngDecode(reader, format)) throw EImageError(std::string("damaged PNG data: ") + reader.message.text);
  return std::move(reader.out);
}

std::vector<std::uint8_t> EncodePng(const TBitmap& picture, int compressionLevel) {
  if (picture.Empty()) throw EImageError("cannot save an empty picture as PNG");
  PngWriter writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, WriterError, IgnoreWarning);
  if (writer.png) writer.info = png_create_info_struct(writer.png);
  if (!writer.png || !writer.info) throw EImageError("cannot start the PNG encoder");
  if (!RunPngEncode(writer, picture, std::clamp(compressionLevel, 0, 9)))
    throw EImageError(std::string("PNG encoding failed: ") + writer.message.text);
  return std::move(writer.out);
}
