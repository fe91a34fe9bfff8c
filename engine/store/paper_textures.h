#pragma once
// The two paper-texture grids of the watercolour and impasto paintings, filled from the main
// window's built-in grey textures. A grid is indexed [x][y]; cells x 0..1023, y 0..767 hold the
// texture's grey level, and the last cell [1024][768] holds its mean grey. The other cells of
// column 1024 and row 768 stay 0.
#include <cstdint>

class TRepository;

inline constexpr int kPaperGridColumns = 1025;
inline constexpr int kPaperGridRows = 769;

extern std::uint8_t WatercolourTexture[kPaperGridColumns][kPaperGridRows];
extern std::uint8_t ImpastoTexture[kPaperGridColumns][kPaperGridRows];

inline int WatercolourMean() { return WatercolourTexture[1024][768]; }
inline int ImpastoMean() { return ImpastoTexture[1024][768]; }

// Fills both grids from Host().Repository()'s Watercolor_Texture and impasto_texture,
// processing pending window messages after every row, as the parameters window does on its
// first activation.
void LoadPaperTextures();

// The same from the given store, without processing messages: for start-up, before any
// window runs.
void LoadPaperTextures(const TRepository& store);

// Whether the grids have been filled.
bool PaperTexturesLoaded();
