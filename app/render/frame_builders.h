#pragma once
// The three builders that put a picture of a frame around the finished drawing (the realistic
// frames, the tinted coloured frames and the user's transparent frame), and the custom frame's
// preview. Qt-free: the frames window's own methods, the frame step and the render tool share
// them.
#include <array>
#include <string>

#include "platform/graphics/bitmap.h"

// A built-in frame's pixel is light (the frame's inner area, where the picture goes) when
// blue * 65536 + green * 256 + red is at least 13824000.
inline bool IsLightFramePixel(const std::uint8_t* bgr) {
  return (std::uint32_t(bgr[0]) << 16 | std::uint32_t(bgr[1]) << 8 | bgr[2]) >= 13824000u;
}

// The built-in frame pictures: realistic frame 1..12 and coloured frame 1..5 (numbers outside
// the range give frame picture 1). The name is the picture's file under resources/pictures.
std::string RealisticFramePicture(int number);
std::string ColouredFramePicture(int number);
// The decoded built-in frame (24-bit). The last few frames used stay decoded, so that a preview
// tick does not decode a large JPEG every time.
const TBitmap& BuiltinFrame(const std::string& picture);

// The light inner area of a frame as found from the quarter points of its middle lines: left
// and top are the first light column and row inside the frame band, right and bottom two frame
// pixels narrower than the band.
struct TFrameMargins {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const TFrameMargins&) const = default;
};
TFrameMargins MeasureFrame(const TBitmap& frame);

// Adds `tint` (red, green, blue) to every pixel of the 24-bit `picture`, clamped to 0..255.
void TintPicture(TBitmap& picture, const std::array<int, 3>& tint);
// A copy of `source` stretched by `scale`, each side rounded and at least 1 pixel.
TBitmap ScaledCopy(const TBitmap& source, double scale);

// Frames `picture` in place with `frame` (24-bit, any size): the frame turned a quarter turn for
// a portrait picture, tinted by `tint` (red, green, blue added and clamped) when given, scaled so
// that its inner area takes the picture, which is drawn unscaled over it. The framed picture is
// one row less high than the scaled frame, at least 1 x 1. Shows the hourglass while it works.
void AddPictureFrame(TBitmap& picture, TBitmap frame, const std::array<int, 3>* tint);
// The same with realistic frame `number`, or coloured frame `number` tinted by the frames
// window's sliders; both record the new size in the host's ResultWidth and ResultHeight, set the
// zoom to 100 % and centre the panes.
void AddFrame(TBitmap& picture, int number);
void AddColorFrame(TBitmap& picture, int number);

// The hole of a transparent frame: with `autoFit` the searches outwards along the middle row and
// column stop one pixel inside the first opaque pixel (alpha above 253); without it, or when the
// hole is under 50 pixels either way, it is the whole frame.
struct TFrameHole {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const TFrameHole&) const = default;
};
TFrameHole FindFrameHole(const TBitmap& frame32, bool autoFit);

// Frames `picture` in place with the transparent `frame`: the frame is scaled (nearest
// neighbour) so that its hole takes the picture, the picture is laid on white at the hole and
// the frame drawn over it by its alpha. An empty frame leaves the picture as it is.
void AddCustomFrame(TBitmap& picture, const TBitmap& frame, bool autoFit);

// The custom frame's 200 x 200 preview of `source` with margin `margin` in `fill`, over the
// `backdrop` picture: the construction is made at a reduced scale for large pictures, then
// fitted into the square, centred.
void PreviewCustomFrame(TBitmap& preview, const TBitmap& source, const TBitmap& frame, bool autoFit, int margin,
                        TColor fill, const TBitmap& backdrop);
