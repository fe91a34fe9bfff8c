/*
 * Reads, checks and writes parameter files. ParseParamFile walks the decoded lines with one cursor
 * `n` in a fixed order: for each stored effect a "[i]" line and five values in range, then the
 * list item, the brush section line, the brush paths up to the names section line, and the two
 * file names. The first problem ends the walk with an error that names its line. ReadParamFile
 * checks the path, the size and the read before parsing. FormatParamFile writes lines in that same
 * order, so its output parses back, and WriteParamFile puts that text in place through a synced
 * temporary file.
 */
#include "parameters/table/paramfile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/text/text_decoding.h"

namespace {
// Larger than any real parameter file (a few hundred brush paths), small enough to read whole.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

// from_chars takes no leading '+', so it is skipped here. The whole string must be used: "+7"
// gives 7, while "7 " and "" fail.
bool ParseInt(const std::string& s, int& value) {
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && p == last;
}

std::string LineError(std::size_t line, const std::string& what) {
  return "line " + std::to_string(line + 1) + ": " + what;
}

// Messages name effects and sliders as the parameters window shows them, and never repeat the
// file's own bytes.
std::string Text(int id) { return CurrentText(id); }

std::string EffectCalled(int effect) { return "\"" + EffectName(effect, Text) + "\""; }

// Negative caption ids (never, empty, blanks) and captions of blanks alone all fall back to the
// ordinal: parameter 1 with no caption reads "the second slider".
std::string SliderCalled(int effect, int k) {
  static const char* const kOrdinals[5] = {"first", "second", "third", "fourth", "fifth"};
  const int id = ParamCaptionIds[std::size_t(effect)][std::size_t(k)];
  std::string caption = id >= 0 ? Text(id) : std::string();
  while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  while (!caption.empty() && caption.front() == ' ') caption.erase(caption.begin());
  if (caption.empty()) return std::string("the ") + kOrdinals[k] + " slider";
  return "the slider \"" + caption + "\"";
}

std::string ValueOf(int effect, int k) { return SliderCalled(effect, k) + " of " + EffectCalled(effect); }
}  // namespace

// Parameter 2 is 0..100 for every effect. Parameter 1 is 1..10 for effect 6 and 0..360 for effect
// 26. Every other parameter is 0..255.
ParamRange ParamRangeOf(int effect, int k) {
  if (k == 2) return {0, 100};
  if (k == 1 && effect == 6) return {1, 10};
  if (k == 1 && effect == 26) return {0, 360};
  return {0, 255};
}

std::string FormatParamFile(const ParamFile& file) {
  std::string out;
  // Every line ends in CR LF, the last one too, so splitting leaves a final empty line, which the
  // parse accepts.
  auto line = [&out](const std::string& s) { out += s + "\r\n"; };
  for (int i = 0; i < kParamFileEffects; ++i) {
    line("[" + std::to_string(i) + "]");
    for (int v : file.params[std::size_t(i)]) line(std::to_string(v));
  }
  line(std::to_string(file.item));
  line(kBrushSection);
  for (const std::string& b : file.brushes) line(b);
  line(kNamesSection);
  line(file.sourcePath);
  line(file.resultPath);
  return out;
}

ParamFileParse ParseParamFile(std::string_view data) {
  ParamFileParse r;
  const std::string text = DecodeText(data);
  // UTF-16 without its byte-order mark, or no text at all: told as such, not as a wrong first line.
  if (HoldsControlCharacters(text)) {
    r.error = "the file is not text in an encoding parameter files are read in (UTF-8, UTF-16 with a byte-order "
              "mark, Windows-1252)";
    return r;
  }
  const std::vector<std::string> lines = SplitLines(text);
  std::size_t n = 0;
  // The message counts all lines, so it names the last line of the file.
  auto missing = [&](const std::string& what) {
    r.error = "the file ends early (" + what + " is missing after line " + std::to_string(lines.size()) + ")";
    return r;
  };
  for (int i = 0; i < kParamFileEffects; ++i) {
    const std::string header = "[" + std::to_string(i) + "]";
    if (n >= lines.size()) return missing("the values of " + EffectCalled(i));
    // The header is compared exactly, so effects must appear in order 0..28 with nothing between
    // them.
    if (lines[n] != header) {
      r.error = LineError(n, "the values of " + EffectCalled(i) + " should begin with the line \"" + header + "\"");
      return r;
    }
    ++n;
    for (int k = 0; k < 5; ++k, ++n) {
      if (n >= lines.size()) return missing(ValueOf(i, k));
      int v = 0;
      if (!ParseInt(lines[n], v)) {
        r.error = LineError(n, "the value of " + ValueOf(i, k) + " is not a whole number");
        return r;
      }
      ParamRange range = ParamRangeOf(i, k);
      if (v < range.min || v > range.max) {
        r.error = LineError(n, "the value " + std::to_string(v) + " of " + ValueOf(i, k) + " is outside " +
                                   std::to_string(range.min) + ".." + std::to_string(range.max));
        return r;
      }
      r.file.params[std::size_t(i)][std::size_t(k)] = v;
    }
  }
  if (n >= lines.size()) return missing("the effect-list item");
  // The item must be 0..35, one of the 36 effect-list items; a header item is accepted too.
  if (!ParseInt(lines[n], r.file.item) || r.file.item < 0 || r.file.item >= kEffectListItems) {
    r.error = LineError(n, "the chosen effect is not an item of the effect list (0 to 35)");
    return r;
  }
  ++n;
  if (n >= lines.size()) return missing("the line \"" + std::string(kBrushSection) + "\"");
  if (lines[n] != kBrushSection) {
    r.error = LineError(n, "the line \"" + std::string(kBrushSection) + "\" is missing");
    return r;
  }
  ++n;
  // The names section line is looked for first, so the brushes are exactly the lines between the
  // two section lines. No lines between them means no custom brushes.
  std::size_t names = n;
  while (names < lines.size() && lines[names] != kNamesSection) ++names;
  if (names >= lines.size()) return missing("the line \"" + std::string(kNamesSection) + "\"");
  for (; n < names; ++n) {
    if (lines[n].empty()) {
      r.error = LineError(n, "an empty brush file name");
      return r;
    }
    r.file.brushes.push_back(lines[n]);
  }
  ++n;
  // Exactly two lines must follow the names section line; either may be empty.
  if (n + 2 > lines.size()) return missing("the source or result file name");
  r.file.sourcePath = lines[n];
  r.file.resultPath = lines[n + 1];
  n += 2;
  // A final empty line is what a trailing line end leaves; anything more is not ours.
  for (; n < lines.size(); ++n)
    if (!lines[n].empty()) {
      r.error = LineError(n, "unexpected text after the file names");
      return r;
    }
  r.ok = true;
  return r;
}

ParamFileParse ReadParamFile(const std::filesystem::path& path) {
  ParamFileParse r;
  const std::string name = path.string();
  std::error_code ec;
  // With the error_code overloads, a missing or unreadable path gives an error message instead of
  // an exception.
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    r.error = "File not found: " + name;
    return r;
  }
  if (!std::filesystem::is_regular_file(status)) {
    r.error = CurrentTextWith(kTextParamFileNotRegular, {name});
    return r;
  }
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxFileSize) {
    r.error = CurrentTextWith(kTextParamFileTooLarge, {name});
    return r;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A read that stopped at the end of the file is no failure; any other failed state is.
  if (!in && !in.eof()) {
    r.error = CurrentTextWith(kTextParamFileNotRead, {name});
    return r;
  }
  r = ParseParamFile(text.str());
  // The parse message, which names the line, is wrapped in a text that names the file.
  if (!r.ok) r.error = CurrentTextWith(kTextParamFileDamaged, {name, r.error});
  return r;
}

bool WriteParamFile(const std::filesystem::path& path, const ParamFile& file, std::string& error) {
  const std::string text = FormatParamFile(file);
  std::filesystem::path temp = path;
  temp += ".tmp~";
  bool ok = false;
  // The text goes to "<path>.tmp~" beside the target. Every step runs even after an earlier one
  // failed, and `ok` keeps any failure. The fsync comes before the rename so that the renamed
  // file's bytes are on disk. On failure the temporary file is removed and the target is left as
  // it was. If fopen fails, `ok` stays false.
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
  }
  if (!ok) error = CurrentTextWith(kTextParamFileNotWritten, {path.string()});
  return ok;
}
