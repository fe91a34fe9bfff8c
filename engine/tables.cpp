/*
 * Fills the stroke-angle table for every gradient pair; ZeroHistogram, as a static array, starts
 * at zero.
 */
#include "engine/tables.h"

#include <cmath>

double StrokeAngleTable[511][511];
std::uint32_t ZeroHistogram[256];

void BuildStrokeAngleTable() {
  for (int i = -255; i <= 255; ++i)
    for (int j = -255; j <= 255; ++j)
      StrokeAngleTable[i + 255][j + 255] = i != 0 ? std::atan(double(j) / double(i)) + 1.5707 : 3.14159;
}
