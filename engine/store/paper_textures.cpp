#include "engine/store/paper_textures.h"

#include <algorithm>
#include <cstring>

#include "engine/host.h"
#include "engine/store/repository.h"

std::uint8_t WatercolourTexture[kPaperGridColumns][kPaperGridRows];
std::uint8_t ImpastoTexture[kPaperGridColumns][kPaperGridRows];

namespace {
bool loaded = false;

// grid[x][y] := the red of pixel (x, y); the mean over the 1024 x 768 cells goes to the last
// cell. A picture larger than the grid is read only as far as the grid reaches (the mean's
// column and row are never overwritten); a smaller one leaves the rest 0.
void FillGrid(std::uint8_t (&grid)[kPaperGridColumns][kPaperGridRows], const TBitmap& picture, bool pump) {
  std::memset(grid, 0, sizeof grid);
  int w = std::min(picture.Width(), kPaperGridColumns - 1), h = std::min(picture.Height(), kPaperGridRows - 1);
  int bpp = picture.BytesPerPixel();
  std::uint32_t sum = 0;
  for (int y = 0; y < h; ++y) {
    if (pump) Host().ProcessMessages();
    const std::uint8_t* p = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, p += bpp) {
      std::uint8_t red = p[2];
      grid[x][y] = red;
      sum += red;
    }
  }
  grid[kPaperGridColumns - 1][kPaperGridRows - 1] = std::uint8_t(sum / 786432u);
}

void Load(const TRepository& store, bool pump) {
  // Private copies: a message handler run by a pump may not pull a texture away mid-read.
  TBitmap work = store.Watercolor_Texture;
  FillGrid(WatercolourTexture, work, pump);
  work = store.impasto_texture;
  if (pump) Host().ProcessMessages();
  FillGrid(ImpastoTexture, work, pump);
  if (pump) Host().ProcessMessages();
  loaded = true;
}
}  // namespace

void LoadPaperTextures() { Load(Host().Repository(), true); }

void LoadPaperTextures(const TRepository& store) { Load(store, false); }

bool PaperTexturesLoaded() { return loaded; }
