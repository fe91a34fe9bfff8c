#pragma once
// Files built into the program (pictures, language texts), looked up by name.
#include <cstddef>
#include <span>
#include <string_view>

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

std::span<const EmbeddedFile> EmbeddedFiles();

// The file of that name, or nullptr when the program has none.
const EmbeddedFile* FindEmbedded(std::string_view name);
