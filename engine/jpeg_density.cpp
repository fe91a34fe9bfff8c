/*
 * Reads and writes the density fields of a JPEG's JFIF header through plain file access. The
 * "JFIF\0" signature is looked for in the first 50 bytes. The units byte sits 7 bytes after it,
 * and the horizontal density, high byte first, at 8 and 9. Reading falls back to the default
 * density when the file, the signature or the units are missing. Writing patches the units and
 * both densities in place.
 */
#include "engine/jpeg_density.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/host.h"
#include "platform/graphics/arith.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The signature is searched in the first 50 bytes; the header fields after it may reach
// 12 bytes further.
constexpr size_t kSearch = 50, kHead = kSearch + 12;

// Offset of "JFIF\0" within the first 50 bytes, or -1.
long FindSignature(std::FILE* f, unsigned char (&head)[kHead], size_t& got) {
  got = std::fread(head, 1, sizeof head, f);
  static const unsigned char sig[5] = {'J', 'F', 'I', 'F', 0};
  for (size_t j = 0; j + 5 <= std::min(got, kSearch); ++j)
    if (std::memcmp(head + j, sig, 5) == 0) return long(j);
  return -1;
}
}  // namespace

int JpegDensity(const std::string& fileName) {
  File f(std::fopen(fileName.c_str(), "rb"));
  if (!f) return kDefaultDensity;
  unsigned char head[kHead];
  size_t got = 0;
  long j = FindSignature(f.get(), head, got);
  // The density's low byte at j + 9 must have been read.
  if (j < 0 || size_t(j) + 10 > got) return kDefaultDensity;
  int units = head[j + 7];
  int x = (head[j + 8] << 8) | head[j + 9];
  if (units == 0) return kDefaultDensity;  // only an aspect ratio, no density
  // Units 2 are dots per centimetre: 118 becomes 299.72, which rounds to 300.
  if (units == 2) x = int(Round(x * 2.54));
  // Densities below 72 give the default; the result is capped at 2400.
  if (x < 72) x = kDefaultDensity;
  return std::min(x, 2400);
}

int PictureFileDensity(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // The extension is compared in lower case, so "PHOTO.JPG" is read too.
  return ext == ".jpg" || ext == ".jpeg" ? JpegDensity(fileName) : kDefaultDensity;
}

void ReadJpegDensity(const std::string& fileName) { Host().SourceDpi = JpegDensity(fileName); }

bool WriteJpegDensity(const std::string& fileName, int dpi) {
  File f(std::fopen(fileName.c_str(), "r+b"));
  if (!f) return false;
  unsigned char head[kHead];
  size_t got = 0;
  long j = FindSignature(f.get(), head, got);
  // The five bytes written must lie inside the file, which never grows.
  if (j < 0 || size_t(j) + 12 > got) return false;
  // Units 1 (dots per inch), then the X and Y densities, high byte first. For example, 300 gives
  // 1, 1, 44, 1, 44.
  unsigned char bytes[5] = {1, (unsigned char)((dpi >> 8) & 255), (unsigned char)(dpi & 255),
                            (unsigned char)((dpi >> 8) & 255), (unsigned char)(dpi & 255)};
  if (std::fseek(f.get(), j + 7, SEEK_SET) != 0) return false;
  if (std::fwrite(bytes, 1, 5, f.get()) != 5) return false;
  // Success also needs the flush to report no error.
  return std::fflush(f.get()) == 0;
}
