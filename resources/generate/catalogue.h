#pragma once
// The built-in pictures the generator paints: where each one is written, in which format and
// size, and the painter that makes it.
#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/bitmap.h"

enum class StoredFormat { GreyJpeg, ColourJpeg, AlphaPng, ColourPng, Bmp };

struct PictureEntry {
  const char* owner;  // the window or store that shows it: "Repository", "Form1", "TForm4", ...
  const char* name;
  StoredFormat format;
  int width, height;
  TBitmap (*paint)();
};

std::span<const PictureEntry> BuiltinPictures();

// "Owner/Name.ext" (the extension follows the format).
std::string PictureFileName(const PictureEntry& entry);

// The painted picture in the layout it is stored with: grey pictures with equal channels,
// alpha brushes 32-bit, everything else 24-bit.
TBitmap PaintPicture(const PictureEntry& entry);

// The fingerprint the generator test compares: PictureHash, continued over the alpha bytes
// of a 32-bit picture (PictureHash alone does not see alpha, which is all a brush tip is).
std::uint64_t PaintedHash(const TBitmap& picture);
