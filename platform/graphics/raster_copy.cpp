/*
 * Fills rectangles and copies pictures onto a TCanvas target, clipping each destination rectangle
 * with Clip and returning when nothing is left. Draw and CopyRect snapshot the source when it is
 * the canvas's own picture, so reads never see pixels the same call has written. Unstretched
 * 24-bit to 24-bit copies move whole rows with memcpy. Other formats go pixel by pixel, and 32-bit
 * targets get alpha 255 unless a source alpha is copied or blended.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/raster.h"

namespace {
// The rectangle clipped to 0..w, 0..h.
TRect Clip(TRect r, int w, int h) {
  // The result can be empty or reversed (Left >= Right) when the rectangle lies off the picture,
  // and every caller tests for that.
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, w);
  r.Bottom = std::min(r.Bottom, h);
  return r;
}
}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  TBitmap& b = *bitmap_;
  TRect r = Clip(rect, b.Width(), b.Height());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  std::uint8_t bl = GetBValue(BrushColor), gr = GetGValue(BrushColor), rd = GetRValue(BrushColor);
  int bpp = b.BytesPerPixel();
  for (int y = r.Top; y < r.Bottom; ++y) {
    std::uint8_t* p = b.ScanLine(y) + std::size_t(r.Left) * bpp;
    for (int x = r.Left; x < r.Right; ++x, p += bpp) {
      p[0] = bl;
      p[1] = gr;
      p[2] = rd;
      if (bpp == 4) p[3] = 255;
    }
  }
}

void TCanvas::Draw(int x, int y, const TBitmap& picture) {
  TBitmap& b = *bitmap_;
  // Drawing a picture onto itself at an offset reads from a snapshot, as CopyRect does.
  TBitmap snapshot;
  if (&picture == bitmap_) snapshot = picture;
  const TBitmap& pic = &picture == bitmap_ ? snapshot : picture;
  // Target pixel (xx, yy) reads source pixel (xx − x, yy − y). The rectangle has pic's size, so
  // clipping it to the target keeps those reads inside pic.
  TRect r = Clip(Rect(x, y, x + pic.Width(), y + pic.Height()), b.Width(), b.Height());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  int dbpp = b.BytesPerPixel(), sbpp = pic.BytesPerPixel();
  bool blend = pic.Format() == PixelFormat::pf32bit;
  if (dbpp == 3 && sbpp == 3) {
    for (int yy = r.Top; yy < r.Bottom; ++yy)
      std::memcpy(b.ScanLine(yy) + std::size_t(r.Left) * 3, pic.ScanLine(yy - y) + std::size_t(r.Left - x) * 3,
                  std::size_t(r.Right - r.Left) * 3);
    return;
  }
  for (int yy = r.Top; yy < r.Bottom; ++yy) {
    const std::uint8_t* s = pic.ScanLine(yy - y) + std::size_t(r.Left - x) * sbpp;
    std::uint8_t* d = b.ScanLine(yy) + std::size_t(r.Left) * dbpp;
    if (!blend && dbpp == 3) {
      std::memcpy(d, s, std::size_t(r.Right - r.Left) * 3);
      continue;
    }
    for (int xx = r.Left; xx < r.Right; ++xx, s += sbpp, d += dbpp) {
      if (blend) {
        int a = s[3];
        // The blend gives the destination back exactly for alpha 0 and the source for 255.
        if (a == 0) continue;
        // Rounded straight-alpha blend: with s = 200, d = 100 and a = 128, (25600 + 12700 + 127) /
        // 255 = 150.
        for (int c = 0; c < 3; ++c) d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
        // The target's alpha becomes a + d·(255 − a)/255, rounded: the source's coverage laid over
        // what was there.
        if (dbpp == 4) d[3] = std::uint8_t(a + (d[3] * (255 - a) + 127) / 255);
      } else {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if (dbpp == 4) d[3] = 255;
      }
    }
  }
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& pic) {
  // Passing the whole picture as the source means an empty picture draws nothing, because CopyRect
  // returns on a zero size.
  CopyRect(dest, pic, Rect(0, 0, pic.Width(), pic.Height()));
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& pic, const TRect& source) {
  TBitmap& b = *bitmap_;
  int dw = dest.Width(), dh = dest.Height(), sw = source.Width(), sh = source.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Copying within one picture reads from a snapshot so that overlapping areas stay correct.
  TBitmap snapshot;
  const TBitmap* src = &pic;
  if (&pic == bitmap_) {
    snapshot = pic;
    src = &snapshot;
  }
  TRect r = Clip(dest, b.Width(), b.Height());
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  int dbpp = b.BytesPerPixel(), sbpp = src->BytesPerPixel();
  if (dw == sw && dh == sh && dbpp == 3 && sbpp == 3) {
    // Same size: whole rows of the part that lies inside both pictures.
    const int dx = source.Left - dest.Left, dy = source.Top - dest.Top;
    // Rows and columns are also limited to where the source rectangle lies inside the source
    // picture, so target pixels that map outside it stay unchanged.
    const int left = std::max(r.Left, -dx), right = std::min(r.Right, src->Width() - dx);
    const int top = std::max(r.Top, -dy), bottom = std::min(r.Bottom, src->Height() - dy);
    for (int y = top; y < bottom && left < right; ++y)
      std::memcpy(b.ScanLine(y) + std::size_t(left) * 3, src->ScanLine(y + dy) + std::size_t(left + dx) * 3,
                  std::size_t(right - left) * 3);
    return;
  }
  // Source column of each destination column: the pixel under its centre; columns that fall
  // outside the source picture leave the destination as it is.
  std::vector<int> col(std::size_t(r.Right - r.Left));
  // Each column takes the source under its centre, floor((2·i + 1)·sw / (2·dw)). With dw = 4 and
  // sw = 2, offsets 0..3 give 2/8, 6/8, 10/8 and 14/8, which are columns 0, 0, 1 and 1. After
  // clipping i is never negative, so truncation equals floor.
  for (int x = r.Left; x < r.Right; ++x)
    col[x - r.Left] = source.Left + int((std::int64_t(2 * (x - dest.Left) + 1) * sw) / (2 * std::int64_t(dw)));
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Rows use the same centre mapping with sh and dh.
    int sy = source.Top + int((std::int64_t(2 * (y - dest.Top) + 1) * sh) / (2 * std::int64_t(dh)));
    if (sy < 0 || sy >= src->Height()) continue;
    const std::uint8_t* srow = src->ScanLine(sy);
    std::uint8_t* d = b.ScanLine(y) + std::size_t(r.Left) * dbpp;
    for (int x = r.Left; x < r.Right; ++x, d += dbpp) {
      int sx = col[x - r.Left];
      if (sx < 0 || sx >= src->Width()) continue;
      const std::uint8_t* s = srow + std::size_t(sx) * sbpp;
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      // A 24-bit source gives an opaque pixel, while a 32-bit source's alpha is copied, not
      // blended.
      if (dbpp == 4) d[3] = sbpp == 4 ? s[3] : 255;
    }
  }
}
