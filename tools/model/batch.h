#pragma once
// The batch conversion's names and report, without the window: where each drawing goes, in
// which format, which outputs must not be written, and what the user is told at the end.
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/imageio.h"

// The output file name of an input file name (no folder): "_Atelvion" goes before the last dot
// of the name, or at its end when the name has no dot ("photo.JPEG" gives
// "photo_Atelvion.JPEG", "img" gives "img_Atelvion").
std::string BatchOutputName(const std::string& inputPath);

// The folder drawings go to: the output directory text, or, when it is empty, the folder of
// the first input (never the working directory).
std::string BatchOutputFolder(const std::string& directoryText, const std::string& firstInput);

// The output path of an input: the folder and the output name joined with one separator.
std::string BatchOutputPath(const std::string& folder, const std::string& inputPath);

// The format of an output, by the lower-cased extension of its path: ".jpg" and ".jpeg" JPEG,
// ".png" PNG, anything else BMP.
ImageFileType BatchOutputType(const std::string& outputPath);

// The paths a run must not write: every listed input, and every drawing it has written (two
// inputs of one name from two folders would otherwise share an output). Paths are compared
// after resolving "." and "..", symbolic links and repeated separators.
class TBatchTargets {
 public:
  explicit TBatchTargets(const std::vector<std::string>& inputs);
  // Why `outputPath` must not be written, or empty when it may be.
  std::string Refusal(const std::string& outputPath) const;
  void Written(const std::string& outputPath);

 private:
  static std::string Key(const std::string& path);
  std::set<std::string> inputs_, written_;
};

// What a run did, told once at its end in the current language.
struct TBatchReport {
  int Written = 0;                     // drawings written (stopped ones included)
  std::vector<std::string> Stopped;    // inputs whose render was stopped: partly drawn, saved
  std::vector<std::string> Existing;   // inputs skipped because their output exists
  struct Failure {
    std::string File, Reason;
  };
  std::vector<Failure> Failures;       // inputs not read, not drawn or not written, and why
  std::vector<Failure> Notes;          // what an effect said while drawing an input it finished
  int RefusedDrops = 0;                // files dropped on the list while the run was under way
  bool Cancelled = false;
  std::vector<std::string> NotReached; // inputs a cancel left unconverted: the one being drawn, those not started

  // One line a file, indented; every line reads in the direction of the language
  // (InReadingDirection), the files and the reasons isolated pieces (Isolated).
  std::string Text(const std::string& folder) const;
};
