// Developer command: draws the effect list's sample pictures and writes them as one strip.
//
//   make-effect-thumbnails OUTPUT.png
//
// Run it from the source folder with OUTPUT resources/pictures/TForm16/ImageList1.png whenever
// an effect's picture changes; the app tests hold the committed strip to fresh renders.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "app/render/thumbnails.h"
#include "engine/store/builtin_picture.h"
#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-effect-thumbnails OUTPUT.png\n");
    return 2;
  }
  try {
    const TBitmap start = BuiltinPicture("Form1/Image1.jpg", PixelFormat::pf24bit);
    const TBitmap drawing = BuiltinPicture("Form1/Image2.jpg", PixelFormat::pf24bit);
    if (start.Empty() || drawing.Empty()) throw std::runtime_error("the start pictures are not built in");
    const std::vector<int> effects = ThumbnailEffects();
    TBitmap strip(int(effects.size()) * kThumbnailSide, kThumbnailSide);
    for (std::size_t i = 0; i < effects.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const TBitmap tile = RenderThumbnail(effects[i], start, drawing);
      TCanvas(strip).Draw(int(i) * kThumbnailSide, 0, tile);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      std::printf("%2zu  effect %2d  %-40s %6.0f ms\n", i, effects[i],
                  EffectName(effects[i], [](int id) { return EnglishText().Text(id); }).c_str(), ms);
    }
    WriteFileBytes(argv[1], EncodePng(strip, 9));
    std::printf("%s: %d x %d\n", argv[1], strip.Width(), strip.Height());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-effect-thumbnails: %s\n", e.what());
    return 1;
  }
}
