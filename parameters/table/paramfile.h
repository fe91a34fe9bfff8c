#pragma once
// Parameter files (".atv"): the five values of effects 0 to 28, the chosen effect-list item, the
// custom brushes of painting 4 and the names of the source picture and of the last saved
// drawing, one value a line. A file is read whole and checked before anything of it is used;
// a damaged file yields an error text and nothing else.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Effects 0..28 are stored; the abstract effect (29) is neither written nor read.
inline constexpr int kParamFileEffects = 29;
inline constexpr const char* kBrushSection = "[Custom brushes - Painting 4]";
inline constexpr const char* kNamesSection = "[Source and result filenames]";

struct ParamFile {
  std::array<std::array<int, 5>, kParamFileEffects> params{};
  int item = 1;                     // effect-list item, 0..35
  std::vector<std::string> brushes;  // full paths, UTF-8
  std::string sourcePath, resultPath;
};

// The slider range of parameter k (0..4) of an effect.
struct ParamRange {
  int min, max;
};
ParamRange ParamRangeOf(int effect, int k);

// The file's text: UTF-8, CR LF line ends, no byte-order mark.
std::string FormatParamFile(const ParamFile& file);

struct ParamFileParse {
  bool ok = false;
  std::string error;  // what is wrong, with the line number
  ParamFile file;
};
// Accepts UTF-8 or Windows-1252, CR LF or LF, and skips a byte-order mark.
ParamFileParse ParseParamFile(std::string_view data);

// Reads a regular file of sensible size and parses it; errors name the file.
ParamFileParse ReadParamFile(const std::filesystem::path& path);
// Writes through a temporary file renamed into place; false with `error` naming the file.
bool WriteParamFile(const std::filesystem::path& path, const ParamFile& file, std::string& error);
