// Enlarges a photograph to the bench size (bilinear, cropped to the aspect ratio).
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/graphics/imageio.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make-bench-photo INPUT OUTPUT WIDTH HEIGHT\n");
    return 2;
  }
  try {
    TBitmap in = ReadImageFile(argv[1]);
    int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    // Largest centred part of the photo with the output's aspect ratio.
    double sx = double(in.Width()) / w, sy = double(in.Height()) / h, s = sx < sy ? sx : sy;
    double cw = w * s, ch = h * s, x0 = (in.Width() - cw) / 2, y0 = (in.Height() - ch) / 2;
    TBitmap out(w, h);
    for (int y = 0; y < h; ++y) {
      // Maps the output pixel's centre back into the input, then moves half a pixel so that
      // integer positions fall on input pixel centres.
      double fy = y0 + (y + 0.5) * s - 0.5;
      int iy = fy < 0 ? 0 : int(fy);
      // Clamped so that row iy + 1 exists. Past the clamp, ty rises above 1 and is capped below,
      // which repeats the last row.
      if (iy > in.Height() - 2) iy = in.Height() - 2;
      double ty = fy - iy;
      if (ty < 0) ty = 0;
      if (ty > 1) ty = 1;
      const unsigned char* r0 = in.ScanLine(iy);
      const unsigned char* r1 = in.ScanLine(iy + 1);
      unsigned char* d = out.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        double fx = x0 + (x + 0.5) * s - 0.5;
        int ix = fx < 0 ? 0 : int(fx);
        if (ix > in.Width() - 2) ix = in.Width() - 2;
        double tx = fx - ix;
        if (tx < 0) tx = 0;
        if (tx > 1) tx = 1;
        // Works on three bytes per pixel, in both the input rows and the output.
        for (int c = 0; c < 3; ++c) {
          double top = r0[ix * 3 + c] * (1 - tx) + r0[ix * 3 + 3 + c] * tx;
          double bot = r1[ix * 3 + c] * (1 - tx) + r1[ix * 3 + 3 + c] * tx;
          // Adding 0.5 before the cast rounds to the nearest value.
          d[x * 3 + c] = (unsigned char)(top * (1 - ty) + bot * ty + 0.5);
        }
      }
    }
    WriteImageFile(argv[2], out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-bench-photo: %s\n", e.what());
    return 1;
  }
  return 0;
}
