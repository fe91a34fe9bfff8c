#pragma once
// A log of the generator's draws: with RandomLogger = LogDraw, g_draws gets the range of every
// draw since it was last cleared (-1 for a real).
#include <vector>

#include "platform/graphics/random.h"

inline std::vector<int> g_draws;
inline void LogDraw(int range) { g_draws.push_back(range); }
