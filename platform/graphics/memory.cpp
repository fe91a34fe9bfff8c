#include "platform/graphics/memory.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {
std::optional<std::size_t> g_testAvailable;
}  // namespace

void SetAvailableMemoryForTests(std::optional<std::size_t> bytes) { g_testAvailable = bytes; }

std::size_t AvailableMemory() {
  if (g_testAvailable) return *g_testAvailable;
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return std::numeric_limits<std::size_t>::max();
  char line[256];
  std::size_t kb = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "MemAvailable:", 13) == 0) {
      found = std::sscanf(line + 13, "%zu", &kb) == 1;
      break;
    }
  }
  std::fclose(f);
  return found ? kb * 1024 : std::numeric_limits<std::size_t>::max();
}

void CheckAllocation(std::size_t bytes) {
  // Small pictures are never refused; asking the system costs more than they do.
  if (bytes < (std::size_t(64) << 20)) return;
  // Keep a margin so that the program itself can go on after the picture is made.
  std::size_t avail = AvailableMemory();
  if (bytes > avail || avail - bytes < (std::size_t(64) << 20)) throw EOutOfMemory();
}
