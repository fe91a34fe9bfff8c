#pragma once
// Tables filled once at start-up (InitEngineState) and only read afterwards.
#include <cstdint>

// Stroke direction for a gradient (i, j), both -255..255: ArcTan(j / i) + 1.5707 for i != 0,
// 3.14159 for i = 0.
extern double StrokeAngleTable[511][511];
inline double StrokeAngle(int i, int j) { return StrokeAngleTable[i + 255][j + 255]; }
void BuildStrokeAngleTable();

// 256 zeros, copied over a histogram to clear it.
extern std::uint32_t ZeroHistogram[256];
