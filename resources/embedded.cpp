/*
 * Finds a built-in file by exact name with a linear scan.
 */
#include "resources/embedded.h"

const EmbeddedFile* FindEmbedded(std::string_view name) {
  // The first match wins if names repeat.
  for (const EmbeddedFile& f : EmbeddedFiles())
    if (name == f.name) return &f;
  return nullptr;
}
