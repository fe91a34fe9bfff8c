#pragma once
// Strokes of the pencil sketches are centred on pixels 1 .. W - 2 and 1 .. H - 2 only, so a
// picture's outer band would lack the strokes that centres beyond the picture lay across it and
// come out lighter than its inside. Such a stroke is laid again from its centre's mirror images
// beyond the sides (column 1 - x on the left, 2 W - 3 - x on the right, rows alike, and both for
// a corner), wherever a copy still reaches into the picture.

// The centres a stroke at (x, y) is laid from: first (x, y) itself, then its mirror images.
// The stroke reaches from `lo` (at most 0) to `hi` pixels about its centre on either axis.
struct MirrorCentres {
  int x[3], y[3];
  int nx = 1, ny = 1;

  MirrorCentres(int cx, int cy, int W, int H, int lo, int hi) : x{cx}, y{cy} {
    if (1 - cx + hi >= 0) x[nx++] = 1 - cx;
    if (2 * W - 3 - cx + lo <= W - 1) x[nx++] = 2 * W - 3 - cx;
    if (1 - cy + hi >= 0) y[ny++] = 1 - cy;
    if (2 * H - 3 - cy + lo <= H - 1) y[ny++] = 2 * H - 3 - cy;
  }
  // Calls f(x, y) for every centre, the stroke's own first.
  template <class F>
  void ForEach(F f) const {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) f(x[i], y[j]);
  }
};
