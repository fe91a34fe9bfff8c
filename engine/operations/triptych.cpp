#include "engine/operations/triptych.h"

#include <algorithm>
#include <cstring>

#include "engine/host.h"

void ShadePanelEdges(TBitmap& picture, int x1, int y1, int x2, int y2) {
  if (picture.Format() != PixelFormat::pf24bit) picture.SetPixelFormat(PixelFormat::pf24bit);
  // The shadow reaches 11 pixels in from each edge; nothing further in changes.
  const int top = std::max(y1, 0), bottom = std::min(y2, picture.Height());
  const int left = std::max(x1, 0), right = std::min(x2, picture.Width());
  for (int y = top; y < bottom; ++y) {
    const int dy = y - y1;
    std::uint8_t* row = picture.ScanLine(y);
    // Beyond column x1 + 10 only the rows dy <= 10 are shaded (above the diagonal).
    const int last = dy <= 10 ? right : std::min(right, x1 + 11);
    for (int x = left; x < last; ++x) {
      const int dx = x - x1;
      int drop = 0;
      if (dy < dx) {
        if (dy <= 10) drop = 80 - 8 * dy;
      } else if (dx <= 10) {
        drop = 80 - 8 * dx;
      }
      if (drop == 0) continue;
      std::uint8_t* p = row + std::size_t(x) * 3;
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::max(p[c] - drop, 0));
    }
  }
}

void MakeTriptych(TBitmap& picture, int margin) {
  EngineHost& host = Host();
  MakeTriptych(picture, margin, host.FrameSettings().Gap, host.FrameFillColour());
}

void MakeTriptych(TBitmap& picture, int margin, int g, TColor fill) {
  if (picture.Format() != PixelFormat::pf24bit) picture.SetPixelFormat(PixelFormat::pf24bit);
  const int w = picture.Width(), h = picture.Height();
  // A one-pixel-wide picture with neither gap nor margin would give a canvas 0 pixels wide.
  TBitmap canvas(std::max(w + 2 * g + margin - 1, 1), std::max(h + margin, 1));
  canvas.Fill(fill);
  const int half = margin / 2, p = w / 3;
  for (int i = 0; i < 3; ++i) {
    const int x = half + i * (g + p);
    // Copy columns i p .. i p + p - 1 of rows 0 .. h - 2, clipped to the canvas.
    const int width = std::min(p, canvas.Width() - x);
    if (width > 0) {
      for (int y = 0; y + 1 < h && half + y < canvas.Height(); ++y)
        std::memcpy(canvas.ScanLine(half + y) + std::size_t(x) * 3, picture.ScanLine(y) + std::size_t(i) * p * 3,
                    std::size_t(width) * 3);
    }
    ShadePanelEdges(canvas, x, half, x + p, half + h);
  }
  picture = std::move(canvas);
}
