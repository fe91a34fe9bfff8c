/*
 * Tests reading and writing the density stored in a JPEG's JFIF header. Each case builds a byte
 * image, writes it to a temporary file, and passes the path to `JpegDensity`, `WriteJpegDensity`
 * or `ReadJpegDensity`. Per the cases, reading falls back to 300 dpi when there is no signature,
 * the file is short, the units are 0, or the value is below 72. Values above 2400 are capped at
 * 2400, and dots per centimetre are converted to dpi. Writing changes five bytes and leaves the
 * file's length unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/headless_host.h"
#include "engine/jpeg_density.h"

namespace {
namespace fs = std::filesystem;

// A file whose JFIF header sits at byte 6, as the JPEG encoder writes it.
std::vector<unsigned char> Header(int units, int x, int y, size_t total = 64) {
  // Start-of-image, APP0 with length 16, "JFIF\0", version 1.1, then the units byte at offset 13
  // and big-endian X and Y densities at 14–15 and 16–17.
  std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1,
                                  (unsigned char)units, (unsigned char)(x >> 8), (unsigned char)x,
                                  (unsigned char)(y >> 8), (unsigned char)y, 0, 0};
  // Pads with 0xAB up to `total`; a `total` of 0 keeps just the 20 header bytes.
  b.resize(std::max(total, b.size()), 0xAB);
  return b;
}

struct TempFile {
  fs::path path;
  explicit TempFile(const std::vector<unsigned char>& bytes) {
    static int n = 0;
    // The process id and a running counter keep files from different cases and processes apart.
    path = fs::temp_directory_path() / ("atv_density_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  ~TempFile() {
    std::error_code ec;
    // Gives the owner full access back first, because one test makes the file read-only.
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove(path, ec);
  }
  std::vector<unsigned char> Bytes() const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};
}  // namespace

TEST(JpegDensity, ReadTable) {
  struct Case {
    std::vector<unsigned char> bytes;
    int dpi;
  } cases[] = {
      {Header(1, 71, 71), 300},    {Header(1, 72, 72), 72},      {Header(1, 2400, 2400), 2400},
      {Header(1, 2401, 2401), 2400}, {Header(1, 40000, 40000), 2400},
      {Header(0, 1, 1), 300},      {Header(0, 96, 96), 300},     // units 0: only an aspect ratio
      {Header(2, 118, 118), 300},  // 118 dots per cm = 299.72 dpi, rounded to 300
      {Header(2, 28, 28), 300},    // 71.12 rounds to 71, below 72
      {Header(2, 29, 29), 74},     // 73.66
      {Header(2, 40, 40), 102},
      {std::vector<unsigned char>(64, 0x11), 300},  // no JFIF signature
      {std::vector<unsigned char>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1}, 300},  // short
  };
  for (const Case& c : cases) {
    TempFile f(c.bytes);
    // Reports the units byte, or 0 when the file is too short to hold one.
    EXPECT_EQ(JpegDensity(f.path.string()), c.dpi) << "units " << int(c.bytes.size() > 13 ? c.bytes[13] : 0);
  }
  EXPECT_EQ(JpegDensity("/nonexistent/atelvion.jpg"), 300);
}

TEST(JpegDensity, SignatureBeyond50BytesIsNotSeen) {
  std::vector<unsigned char> bytes(60, 0x11);
  auto h = Header(1, 150, 150, 0);
  // The header goes in from its signature onward at offset 60, past the first 50 bytes the reader
  // searches.
  bytes.insert(bytes.end(), h.begin() + 6, h.end());
  TempFile f(bytes);
  EXPECT_EQ(JpegDensity(f.path.string()), 300);
  EXPECT_FALSE(WriteJpegDensity(f.path.string(), 150));
  EXPECT_EQ(f.Bytes(), bytes);
}

TEST(JpegDensity, ReadSetsSourceDpiThroughTheHost) {
  HeadlessHost host;
  SetHost(&host);
  TempFile f(Header(1, 150, 150));
  fs::permissions(f.path, fs::perms::owner_read);  // read-only files are read too
  ReadJpegDensity(f.path.string());
  EXPECT_EQ(host.SourceDpi, 150);
  // Clears the global host so later tests never reach this stack object.
  SetHost(nullptr);
}

TEST(JpegDensity, WritePatchesFiveBytesInPlace) {
  auto original = Header(0, 1, 1, 200);
  TempFile f(original);
  ASSERT_TRUE(WriteJpegDensity(f.path.string(), 300));
  auto after = f.Bytes();
  ASSERT_EQ(after.size(), original.size());
  std::vector<unsigned char> expected = original;
  // Units 1, then 300 as 0x012C, big-endian, for both X and Y.
  unsigned char patch[5] = {0x01, 0x01, 0x2C, 0x01, 0x2C};
  std::copy(patch, patch + 5, expected.begin() + 13);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(JpegDensity(f.path.string()), 300);
  ASSERT_TRUE(WriteJpegDensity(f.path.string(), 2400));
  EXPECT_EQ(JpegDensity(f.path.string()), 2400);
}

TEST(JpegDensity, WriteLeavesFilesWithoutSignatureOrTooShortUntouched) {
  for (auto bytes : {std::vector<unsigned char>(80, 0x22), Header(1, 72, 72, 0)}) {
    // Cutting at 17 bytes drops the low byte of the Y density; the 0x22 file has no signature at
    // all.
    bytes.resize(std::min<size_t>(bytes.size(), 17));  // cut inside the densities
    TempFile f(bytes);
    EXPECT_FALSE(WriteJpegDensity(f.path.string(), 300));
    EXPECT_EQ(f.Bytes(), bytes);
  }
  EXPECT_FALSE(WriteJpegDensity("/nonexistent/atelvion.jpg", 300));
}
