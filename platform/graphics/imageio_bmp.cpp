// BMP reading and writing.
//
// Read: uncompressed pictures of 1, 4, 8 (palette), 16, 24 and 32 bits per pixel, bottom-up or
// top-down, with the core (12-byte) header or an info header of 40 bytes or more, and the
// bit-field masks of 16- and 32-bit pictures. RLE and embedded JPEG/PNG data are refused.
// Every header field is checked against the data before any pixel is read.
// Written: a 24- or 32-bit bottom-up picture with a 40-byte info header, 96 dpi.
#include "platform/graphics/imageio.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dpi

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5, BI_ALPHABITFIELDS = 6 };

std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

[[noreturn]] void Fail(const std::string& what) { throw EImageError("damaged or unsupported BMP data: " + what); }

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // mask >> shift

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  std::uint8_t Get(std::uint32_t pixel, std::uint8_t absent) const {
    if (!mask) return absent;
    std::uint32_t v = (pixel & mask) >> shift;
    if (max == 255) return std::uint8_t(v);
    return std::uint8_t((std::uint64_t(v) * 255 + max / 2) / max);
  }
};

struct BmpLayout {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint64_t pixelOffset = 0;
  std::uint64_t rowBytes = 0;
  bool bitFields = false;
  Channel red, green, blue, alpha;
  std::uint8_t palette[256][3] = {};  // blue, green, red; entries the file lacks stay black
};

BmpLayout ReadLayout(std::span<const std::uint8_t> data) {
  const std::uint8_t* p = data.data();
  std::uint64_t size = data.size();
  if (size < kFileHeaderBytes + 4) Fail("the header is truncated");
  if (p[0] != 'B' || p[1] != 'M') Fail("no BMP signature");
  BmpLayout l;
  l.pixelOffset = Get32(p + 10);
  std::uint64_t headerBytes = Get32(p + 14);
  if (headerBytes > size - kFileHeaderBytes) Fail("the header is truncated");

  std::uint32_t coloursUsed = 0;
  std::uint64_t paletteEntryBytes = 4;
  std::uint64_t afterHeader = kFileHeaderBytes + headerBytes;
  if (headerBytes == 12) {  // the old core header: unsigned 16-bit sizes, 3-byte palette entries
    l.width = Get16(p + 18);
    l.height = Get16(p + 20);
    l.bitCount = Get16(p + 24);
    paletteEntryBytes = 3;
  } else if (headerBytes >= kInfoHeaderBytes) {
    l.width = std::int32_t(Get32(p + 18));
    l.height = std::int32_t(Get32(p + 22));
    l.bitCount = Get16(p + 28);
    l.compression = Get32(p + 30);
    coloursUsed = Get32(p + 46);
  } else {
    Fail("unknown header size " + std::to_string(headerBytes));
  }
  if (l.height < 0) {
    l.topDown = true;
    l.height = -l.height;
  }

  switch (l.compression) {
    case BI_RGB:
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      l.bitFields = true;
      break;
    case BI_RLE8:
    case BI_RLE4:
      Fail("RLE-compressed BMP files are not supported");
    case BI_JPEG:
    case BI_PNG:
      Fail("BMP files holding JPEG or PNG data are not supported");
    default:
      Fail("unknown compression " + std::to_string(l.compression));
  }
  switch (l.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      if (l.bitFields) Fail("bit-field masks need 16 or 32 bits per pixel");
      break;
    case 16:
    case 32:
      break;
    default:
      Fail("unsupported bit depth " + std::to_string(l.bitCount));
  }
  CheckDecodedSize(l.width, l.height, "BMP");

  if (l.bitFields) {
    // The masks sit in a longer header, or follow a 40-byte header.
    int maskCount = l.compression == BI_ALPHABITFIELDS ? 4 : 3;
    const std::uint8_t* masks = p + kFileHeaderBytes + kInfoHeaderBytes;
    if (headerBytes == kInfoHeaderBytes) {
      if (afterHeader + 4 * std::uint64_t(maskCount) > size) Fail("the colour masks are truncated");
      afterHeader += 4 * std::uint64_t(maskCount);
    } else if (headerBytes >= 56) {
      maskCount = 4;
    } else if (headerBytes >= 52) {
      maskCount = 3;
    } else {
      Fail("the colour masks are missing");
    }
    l.red = Channel(Get32(masks));
    l.green = Channel(Get32(masks + 4));
    l.blue = Channel(Get32(masks + 8));
    l.alpha = Channel(maskCount == 4 ? Get32(masks + 12) : 0);
    if (l.bitCount == 16) {  // bits above 16 do not exist in a 16-bit pixel
      for (Channel* c : {&l.red, &l.green, &l.blue, &l.alpha}) *c = Channel(c->mask & 0xFFFF);
    }
  } else if (l.bitCount == 16) {
    l.red = Channel(0x7C00);
    l.green = Channel(0x03E0);
    l.blue = Channel(0x001F);
  }

  if (l.bitCount <= 8) {
    std::uint64_t colours = std::uint64_t(1) << l.bitCount;
    if (coloursUsed != 0 && coloursUsed < colours) colours = coloursUsed;
    // The palette ends where the pixels start (or with the data, when that offset is wrong).
    std::uint64_t end = l.pixelOffset >= afterHeader && l.pixelOffset <= size ? l.pixelOffset : size;
    std::uint64_t present = afterHeader < end ? (end - afterHeader) / paletteEntryBytes : 0;
    colours = std::min(colours, present);
    if (colours == 0) Fail("the palette is missing");
    const std::uint8_t* entry = p + afterHeader;
    for (std::uint64_t i = 0; i < colours; ++i, entry += paletteEntryBytes) std::memcpy(l.palette[i], entry, 3);
  }

  l.rowBytes = (std::uint64_t(l.width) * std::uint64_t(l.bitCount) + 31) / 32 * 4;
  // The last row may lack its padding.
  std::uint64_t needed = l.rowBytes * std::uint64_t(l.height - 1) + (std::uint64_t(l.width) * std::uint64_t(l.bitCount) + 7) / 8;
  if (l.pixelOffset < kFileHeaderBytes + headerBytes || l.pixelOffset > size)
    Fail("the pixel data offset " + std::to_string(l.pixelOffset) + " is out of range");
  if (needed > size - l.pixelOffset)
    Fail("the pixel data is truncated (the header says " + std::to_string(l.width) + " x " +
         std::to_string(l.height) + " at " + std::to_string(l.bitCount) + " bits)");
  return l;
}

// Decodes one row of a picture without its own alpha (24 or 32 bits out, alpha 255).
void DecodeRow(const BmpLayout& l, const std::uint8_t* s, std::uint8_t* d, int width, int bpp, bool& alphaSeen) {
  switch (l.bitCount) {
    case 1:
    case 4:
    case 8: {
      int bits = l.bitCount;
      unsigned mask = (1u << bits) - 1;
      for (int x = 0; x < width; ++x, d += bpp) {
        std::size_t bit = std::size_t(x) * bits;
        unsigned index = (s[bit >> 3] >> (8 - bits - int(bit & 7))) & mask;
        std::memcpy(d, l.palette[index], 3);
        if (bpp == 4) d[3] = 255;
      }
      break;
    }
    case 24:
      if (bpp == 3) {
        std::memcpy(d, s, std::size_t(width) * 3);
      } else {
        for (int x = 0; x < width; ++x, s += 3, d += 4) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = 255;
        }
      }
      break;
    case 32:
      if (!l.bitFields) {  // blue, green, red and a fourth byte that may be alpha
        for (int x = 0; x < width; ++x, s += 4, d += bpp) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          if (bpp == 4) {
            d[3] = s[3];
            alphaSeen |= s[3] != 0;
          }
        }
        break;
      }
      [[fallthrough]];
    case 16: {
      int bytes = l.bitCount / 8;
      for (int x = 0; x < width; ++x, s += bytes, d += bpp) {
        std::uint32_t v = bytes == 2 ? Get16(s) : Get32(s);
        d[0] = l.blue.Get(v, 0);
        d[1] = l.green.Get(v, 0);
        d[2] = l.red.Get(v, 0);
        if (bpp == 4) {
          d[3] = l.alpha.Get(v, 255);
          alphaSeen |= l.alpha.mask != 0 && d[3] != 0;
        }
      }
      break;
    }
  }
}

}  // namespace

TBitmap DecodeBmp(std::span<const std::uint8_t> data, PixelFormat format) {
  BmpLayout l = ReadLayout(data);
  int width = int(l.width), height = int(l.height);
  TBitmap out(width, height, format);
  int bpp = out.BytesPerPixel();
  bool alphaSeen = false;
  const std::uint8_t* pixels = data.data() + l.pixelOffset;
  for (int y = 0; y < height; ++y) {
    int fileRow = l.topDown ? y : height - 1 - y;
    DecodeRow(l, pixels + std::uint64_t(fileRow) * l.rowBytes, out.ScanLine(y), width, bpp, alphaSeen);
  }
  // Many writers leave the fourth byte of 32-bit pixels at zero; a picture whose alpha is zero
  // everywhere is taken as opaque rather than as wholly transparent.
  bool hasAlphaChannel = l.bitCount == 32 && (!l.bitFields || l.alpha.mask != 0);
  if (bpp == 4 && hasAlphaChannel && !alphaSeen) {
    for (int y = 0; y < height; ++y) {
      std::uint8_t* d = out.ScanLine(y);
      for (int x = 0; x < width; ++x) d[4 * x + 3] = 255;
    }
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp(const TBitmap& picture) {
  if (picture.Empty()) throw EImageError("cannot save an empty picture as BMP");
  int bpp = picture.BytesPerPixel();
  std::size_t pixelBytes = std::size_t(picture.Width()) * bpp;
  std::uint64_t rowBytes = (std::uint64_t(pixelBytes) + 3) & ~std::uint64_t(3);
  std::uint64_t imageBytes = rowBytes * std::uint64_t(picture.Height());
  std::uint64_t fileBytes = kFileHeaderBytes + kInfoHeaderBytes + imageBytes;
  if (fileBytes > 0xFFFFFFFFu) throw EImageError("picture is too large for a BMP file (4 GB at most)");

  std::vector<std::uint8_t> out(fileBytes, 0);
  std::uint8_t* h = out.data();
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, std::uint32_t(fileBytes));
  Put32(h + 10, std::uint32_t(kFileHeaderBytes + kInfoHeaderBytes));
  std::uint8_t* info = h + kFileHeaderBytes;
  Put32(info, kInfoHeaderBytes);
  Put32(info + 4, std::uint32_t(picture.Width()));
  Put32(info + 8, std::uint32_t(picture.Height()));  // positive: rows bottom-up
  Put16(info + 12, 1);
  Put16(info + 14, std::uint32_t(bpp * 8));
  Put32(info + 16, BI_RGB);
  Put32(info + 20, std::uint32_t(imageBytes));
  Put32(info + 24, kPixelsPerMetre);
  Put32(info + 28, kPixelsPerMetre);
  std::uint8_t* pixels = h + kFileHeaderBytes + kInfoHeaderBytes;
  for (int y = 0; y < picture.Height(); ++y)
    std::memcpy(pixels + std::uint64_t(picture.Height() - 1 - y) * rowBytes, picture.ScanLine(y), pixelBytes);
  return out;
}
