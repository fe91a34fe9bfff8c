#pragma once
// Reading and writing picture files and memory: JPEG through libjpeg, PNG through libpng,
// BMP by our own code. Damaged or unsupported data raises EImageError with a message that
// says what is wrong; nothing half-read is ever returned.
#include <cstdint>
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

// Reads a whole regular file; refuses directories, devices and files over the size limit.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// A 24-bit working picture from BMP, JPEG or PNG data; transparency is flattened onto white.
TBitmap DecodeImage(std::span<const std::uint8_t> data);
TBitmap ReadImageFile(const std::string& path);

// A 32-bit picture with its alpha kept (brushes); data without alpha gets alpha 255.
TBitmap DecodeImage32(std::span<const std::uint8_t> data);
TBitmap ReadImageFile32(const std::string& path);

// Encoders. JPEG is 24-bit colour (a 32-bit picture loses its alpha); PNG keeps alpha of a
// 32-bit picture; BMP is written as 24-bit or 32-bit as the picture is.
std::vector<std::uint8_t> EncodeJpeg(const TBitmap& picture, int quality = 95);
std::vector<std::uint8_t> EncodePng(const TBitmap& picture, int compressionLevel = 3);
std::vector<std::uint8_t> EncodeBmp(const TBitmap& picture);

// Writes through a temporary file renamed into place, so a failed write leaves no half file.
// The format follows the extension (.jpg/.jpeg, .png, .bmp; case-insensitive).
void WriteImageFile(const std::string& path, const TBitmap& picture);
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> data);
