#pragma once
// A picture compiled into the program, by its file name under resources/pictures.
#include <string_view>

#include "platform/graphics/bitmap.h"

// The decoded picture in `format` (24-bit: transparency flattened onto white; 32-bit: alpha
// kept), or `fallback` when the program has no such picture or it cannot be decoded.
TBitmap BuiltinPicture(std::string_view file, PixelFormat format, const TBitmap& fallback = {});
