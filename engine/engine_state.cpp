#include "engine/engine_state.h"

#include <cstring>

#include "engine/tables.h"

void InitEngineState() {
  BuildStrokeAngleTable();
  std::memset(ZeroHistogram, 0, sizeof ZeroHistogram);
}
