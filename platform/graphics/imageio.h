#pragma once
// Reading and writing picture files and memory: JPEG through libjpeg, PNG through libpng,
// BMP by our own code. Damaged or unsupported data raises EImageError with a message that
// says what is wrong; nothing half-read is ever returned.
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

class EImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ImageFileType { Unknown, Bmp, Jpeg, Png, Gif };

// The type told by the first bytes of the data.
ImageFileType DetectImageType(std::span<const std::uint8_t> data);

// The largest file the program decodes (larger files are refused before decoding).
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t(1) << 30;

// The most pixels a decoder accepts (268 megapixels); larger headers are refused before any
// picture memory is taken.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t(1) << 28;

// Throws EImageError unless a `format` picture of width x height is one a decoder may make.
void CheckDecodedSize(std::int64_t width, std::int64_t height, const char* format);

// Reads a whole regular file; refuses directories, devices and files over `maxBytes`.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path, std::uint64_t maxBytes = kMaxImageFileBytes);

// A 24-bit working picture from BMP, JPEG or PNG data; transparency is flattened onto white.
TBitmap DecodeImage(std::span<const std::uint8_t> data);
TBitmap ReadImageFile(const std::string& path);

// A 32-bit picture with its alpha kept (brushes); data without alpha gets alpha 255.
TBitmap DecodeImage32(std::span<const std::uint8_t> data);
TBitmap ReadImageFile32(const std::string& path);

// A picture file decoded by its name's extension (case ignored) into a 24-bit picture: ".jpg"
// and ".jpeg" as JPEG, ".png" as PNG with its transparency flattened onto white, ".bmp" as BMP.
// With `othersAsBmp` every other name is read as BMP; without, it is refused. The file is read
// as a regular file with its size checked before any decoding. Errors name the file.
TBitmap DecodePictureFile(const std::string& path, bool othersAsBmp);

// One decoder per format. pf24bit gives a 24-bit picture with PNG transparency flattened onto
// white; pf32bit keeps alpha (255 where the data has none). DecodeJpeg gives the picture upright
// as its Exif orientation (1 to 8) says, with width and height swapped for 5 to 8; a missing or
// damaged Exif segment counts as upright, never as an error.
TBitmap DecodeBmp(std::span<const std::uint8_t> data, PixelFormat format);
TBitmap DecodeJpeg(std::span<const std::uint8_t> data, PixelFormat format);
TBitmap DecodePng(std::span<const std::uint8_t> data, PixelFormat format);

// Encoders. JPEG is 24-bit colour (a 32-bit picture loses its alpha); PNG keeps alpha of a
// 32-bit picture; BMP is written as 24-bit or 32-bit as the picture is.
std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality = 95);
// The same, calling `betweenBands` now and then while it works. It may run event handlers:
// rows are fetched anew after it, and a picture whose size changed meanwhile fails the encoding.
// A large picture is encoded in strips of whole rows of 16 x 16 blocks side by side on the
// processors, each strip from a copy of its rows, joined by restart markers: the blocks, and so
// the decoded pixels, are those of the picture encoded in one piece.
std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality, const std::function<void()>& betweenBands);
// What an encoding in strips keeps for the next one: each strip's rows and the data they gave.
// Only the encoder below fills it in.
struct TJpegKeptStrips {
  int Width = 0, Height = 0, Quality = 0, StripRows = 0;
  PixelFormat Format = PixelFormat::pf24bit;
  std::vector<TBitmap> Rows;
  std::vector<std::vector<std::uint8_t>> Data;
};
// The same with `kept` (not null): a picture encoded in strips whose size, format and quality
// are those of the encoding `kept` holds takes that encoding's data for every strip whose rows
// are the same again (a retouch stroke changes a few strips of a large picture), and encodes
// the others; the file is the one the picture gives encoded anew. `kept` then holds this
// encoding's strips, or nothing when the picture is encoded in one piece, the encoding fails or
// a copy of the picture would take more than an eighth of the memory the system has available.
std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality, const std::function<void()>& betweenBands,
                                     TJpegKeptStrips* kept);
// Pictures of fewer pixels than this are encoded in one piece, and strips hold this many rows
// (a multiple of 16) when it is not 0, else as many as share the picture among the processors.
// For tests.
extern std::int64_t JpegStripPixels;
extern int JpegStripRows;
std::vector<std::uint8_t> EncodePng(const TBitmap& picture, int compressionLevel = 3);
std::vector<std::uint8_t> EncodeBmp(const TBitmap& picture);

// The permissions a file written to `path` gets: those of the file it replaces, else the usual
// 0666 less the process's umask. Writers through a temporary file give it these before the rename.
unsigned NewFileMode(const std::string& path);

// Writes through a temporary file renamed into place, so a failed write leaves no half file.
// The format follows the extension (.jpg/.jpeg, .png, .bmp; case-insensitive).
void WriteImageFile(const std::string& path, const TBitmap& picture);
// The same in the format `type` (Bmp, Jpeg or Png), whatever the name.
void WriteImageFile(const std::string& path, const TBitmap& picture, ImageFileType type);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> data);

// A one-channel (greyscale) JPEG of the picture's grey level, for built-in grey pictures;
// decoding it gives equal red, green and blue. The grey level is (77 R + 150 G + 29 B) >> 8,
// so a picture whose channels are already equal keeps its values.
std::vector<std::uint8_t> EncodeJpegGrey(const TBitmap& picture, int quality = 95);
