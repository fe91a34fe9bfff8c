#pragma once

// A place for a test's files in a folder of this process's own under the test temporary
// folder, so that builds testing at the same time (another checkout, a sanitizer build) never
// share them. The folder exists while the test program runs; `name` is left to the caller.

#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

inline std::filesystem::path ScratchPath(const std::string& name) {
  // Made at the first call and removed with everything in it when the test program ends.
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("atv-tests-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path / name;
}
