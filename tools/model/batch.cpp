#include "tools/model/batch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }
}  // namespace

std::string BatchOutputName(const std::string& inputPath) {
  const std::string name = FileNameOf(inputPath);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + "_Atelvion";
  return name.substr(0, dot) + "_Atelvion" + name.substr(dot);
}

std::string BatchOutputFolder(const std::string& directoryText, const std::string& firstInput) {
  if (!directoryText.empty()) return directoryText;
  const std::size_t slash = firstInput.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return firstInput.substr(0, slash + 1);
}

std::string BatchOutputPath(const std::string& folder, const std::string& inputPath) {
  std::string out = folder;
  if (!out.empty() && out.back() != '/') out += '/';
  return out + BatchOutputName(inputPath);
}

ImageFileType BatchOutputType(const std::string& outputPath) {
  const std::string name = FileNameOf(outputPath);
  const std::size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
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
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) p = fs::path(path).lexically_normal();
  return p.string();
}

std::string TBatchTargets::Refusal(const std::string& outputPath) const {
  const std::string key = Key(outputPath);
  if (inputs_.count(key)) return "its drawing would replace " + outputPath + ", which is in the list";
  if (written_.count(key)) return "its drawing would replace " + outputPath + ", written earlier in this run";
  return std::string();
}

void TBatchTargets::Written(const std::string& outputPath) { written_.insert(Key(outputPath)); }

std::string TBatchReport::Text(const std::string& folder) const {
  std::string t = Plural(Written, "drawing", "drawings") + " written";
  if (!folder.empty()) t += " to " + folder;
  t += ".";
  if (Cancelled) {
    t += "\nThe run was cancelled";
    if (NotReached > 0) t += "; " + Plural(NotReached, "file was", "files were") + " not converted";
    t += ".";
  }
  if (!Stopped.empty()) {
    t += "\n\n" + Plural(int(Stopped.size()), "drawing was", "drawings were") + " stopped before the end and saved as far as drawn:";
    for (const std::string& f : Stopped) t += "\n  " + f;
  }
  if (!Existing.empty()) {
    t += "\n\n" + (Existing.size() == 1 ? std::string("1 file was skipped because its drawing already exists")
                                         : std::to_string(Existing.size()) +
                                               " files were skipped because their drawings already exist") +
         " (tick \"Overwrite existing files\" to replace them):";
    for (const std::string& f : Existing) t += "\n  " + f;
  }
  if (!Failures.empty()) {
    t += "\n\n" + Plural(int(Failures.size()), "file was", "files were") + " not converted:";
    for (const Failure& f : Failures) t += "\n  " + f.File + ": " + f.Reason;
  }
  if (!Notes.empty()) {
    t += "\n\nThe effect said:";
    for (const Failure& f : Notes) t += "\n  " + f.File + ": " + f.Reason;
  }
  if (RefusedDrops > 0)
    t += "\n\n" + Plural(RefusedDrops, "dropped file was", "dropped files were") +
         " not added to the list because the run was under way.";
  return t;
}
