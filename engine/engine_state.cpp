#include "engine/engine_state.h"

#include <cstring>

#include "engine/operations/geometry.h"
#include "engine/host.h"
#include "engine/store/paper_textures.h"
#include "engine/tables.h"

void InitEngineState() {
  BuildStrokeAngleTable();
  std::memset(ZeroHistogram, 0, sizeof ZeroHistogram);
  // Rotations may go through the parallelogram transfer only when it turns pictures exactly as
  // the engine's own rotation does.
  Host().UsePlgBltRotation = TestPlgBlt();
  // The texture grids are full before any painting can run; the parameters window refills them
  // with the same values later.
  LoadPaperTextures(Host().Repository());
}
