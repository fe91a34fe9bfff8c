/*
 * Keeps the installed host in one global pointer; Host() asserts one is installed.
 */
#include "engine/host.h"

#include <cassert>

namespace {
EngineHost* g_host = nullptr;
}

EngineHost& Host() {
  assert(g_host && "the engine runs without a host");
  return *g_host;
}

void SetHost(EngineHost* host) { g_host = host; }

EngineHost* InstalledHost() { return g_host; }
