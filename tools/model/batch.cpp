/*
 * Supplies the naming and bookkeeping for batch conversion. It derives each output's file name,
 * folder, full path and image type from the input paths, all split at '/'. TBatchTargets keys
 * paths by a normalised absolute form, so an output that would land on a listed input or on a file
 * already written in this run can be refused. TBatchReport assembles the closing summary from the
 * run's counts and file lists.
 */
#include "tools/model/batch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/text_list.h"

namespace fs = std::filesystem;

namespace {
std::string FileNameOf(const std::string& path) {
  // Only '/' counts as a separator here.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A line of the report that names a file, indented, in the direction of the language.
std::string FileLine(const std::string& file) { return InReadingDirection("  " + Isolated(file)); }

// A heading of the report and its lines.
void Section(std::string& t, const std::string& heading, const std::vector<std::string>& lines) {
  t += "\n\n" + heading;
  for (const std::string& line : lines) t += "\n" + line;
}

std::vector<std::string> FileLines(const std::vector<std::string>& files) {
  std::vector<std::string> lines;
  for (const std::string& f : files) lines.push_back(FileLine(f));
  return lines;
}
}  // namespace

std::string BatchOutputName(const std::string& inputPath) {
  const std::string name = FileNameOf(inputPath);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + "_Atelvion";
  // The suffix goes before the last dot of the name. For example, "dir/a.b.jpg" gives "a.b" plus
  // the suffix plus ".jpg". A name with no dot just gets the suffix appended.
  return name.substr(0, dot) + "_Atelvion" + name.substr(dot);
}

std::string BatchOutputFolder(const std::string& directoryText, const std::string& firstInput) {
  // A typed folder is used as it stands. Otherwise the first input's folder is used, trailing
  // slash included; a bare file name gives an empty folder.
  if (!directoryText.empty()) return directoryText;
  const std::size_t slash = firstInput.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return firstInput.substr(0, slash + 1);
}

std::string BatchOutputPath(const std::string& folder, const std::string& inputPath) {
  std::string out = folder;
  // A slash is added only to a non-empty folder that lacks one, so an empty folder yields the bare
  // output name.
  if (!out.empty() && out.back() != '/') out += '/';
  return out + BatchOutputName(inputPath);
}

ImageFileType BatchOutputType(const std::string& outputPath) {
  const std::string name = FileNameOf(outputPath);
  const std::size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  // Matched case-insensitively, so ".JPEG" also means JPEG. Any other extension, or none, gives
  // BMP.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".jpg" || ext == ".jpeg") return ImageFileType::Jpeg;
  if (ext == ".png") return ImageFileType::Png;
  return ImageFileType::Bmp;
}

TBatchTargets::TBatchTargets(const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) inputs_.insert(Key(input));
}

std::string TBatchTargets::Key(const std::string& path) {
  std::error_code ec;
  // Absolute and weakly canonical forms make different spellings of the same file, such as
  // "a/../b.png" and "b.png", give the same key.
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  // If resolving fails, the given path is only normalised lexically.
  if (ec) p = fs::path(path).lexically_normal();
  return p.string();
}

std::string TBatchTargets::Refusal(const std::string& outputPath) const {
  const std::string key = Key(outputPath);
  // An empty result means the output may be written. Listed inputs are checked before outputs
  // already written.
  if (inputs_.count(key)) return CurrentTextWith(kTextWouldReplaceListed, {outputPath});
  if (written_.count(key)) return CurrentTextWith(kTextWouldReplaceWritten, {outputPath});
  return std::string();
}

// Recorded after a write, so a later input mapping to the same output is refused.
void TBatchTargets::Written(const std::string& outputPath) { written_.insert(Key(outputPath)); }

std::string TBatchReport::Text(const std::string& folder) const {
  // The first line always states the folder and the number of drawings written; each section below
  // appears only when it has entries.
  std::string t = CurrentTextWith(kTextDrawingsWritten, {folder, std::to_string(Written)});
  if (Cancelled) {
    t += "\n" + CurrentText(kTextCancelledNotConverted);
    for (const std::string& f : NotReached) t += "\n" + FileLine(f);
  }
  if (!Stopped.empty()) Section(t, CurrentText(kTextStoppedAndSaved), FileLines(Stopped));
  // The overwrite box is named by its own caption.
  if (!Existing.empty()) Section(t, CurrentTextWith(kTextSkippedExisting, {CurrentText(35)}), FileLines(Existing));
  // "file: reason", the reason (a sentence of the language, or the system's or an effect's own
  // words) as one piece like the file.
  auto explained = [](const std::vector<Failure>& list) {
    std::vector<std::string> lines;
    for (const Failure& f : list) lines.push_back(FileLine(f.File) + ": " + Isolated(f.Reason));
    return lines;
  };
  if (!Failures.empty()) Section(t, CurrentText(kTextNotConverted), explained(Failures));
  if (!Notes.empty()) Section(t, CurrentText(kTextEffectSaid), explained(Notes));
  // Only a positive count of refused drops adds this line.
  if (RefusedDrops > 0) t += "\n\n" + CurrentTextWith(kTextRefusedDrops, {std::to_string(RefusedDrops)});
  return t;
}
