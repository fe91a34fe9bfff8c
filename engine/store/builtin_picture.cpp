/*
 * Looks a picture up among the embedded files under "pictures/" and decodes it, giving back the
 * fallback when the file is absent or decoding throws.
 */
#include "engine/store/builtin_picture.h"

#include <string>

#include "platform/graphics/imageio.h"
#include "resources/embedded.h"

TBitmap BuiltinPicture(std::string_view file, PixelFormat format, const TBitmap& fallback) {
  const EmbeddedFile* f = FindEmbedded("pictures/" + std::string(file));
  if (!f) return fallback;
  try {
    std::span<const std::uint8_t> data(f->data, f->size);
    // Any format other than pf24bit takes the 32-bit decoder.
    return format == PixelFormat::pf24bit ? DecodeImage(data) : DecodeImage32(data);
  } catch (const std::exception&) {
    return fallback;
  }
}
