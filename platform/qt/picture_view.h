#pragma once
// Shows a working picture in a window without copying it: the QImage shares the picture's
// memory and is valid only while the picture is neither resized nor replaced.
#include <QImage>

#include "platform/graphics/bitmap.h"

inline QImage PictureImage(const TBitmap& picture) {
  if (picture.Empty()) return {};
  auto format = picture.Format() == PixelFormat::pf24bit ? QImage::Format_BGR888 : QImage::Format_ARGB32;
  return QImage(picture.Bits(), picture.Width(), picture.Height(), qsizetype(picture.Stride()), format);
}
