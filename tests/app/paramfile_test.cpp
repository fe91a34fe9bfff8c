/*
 * Tests how parameter files are written, read back and refused. Sample builds a ParamFile with
 * varied slider values, an item number, a chosen count of brush paths holding a non-ASCII "é" and
 * a source path. The tests write it to disk and read it back, and parse its formatted text again
 * after a change of line ends, byte-order mark or encoding. Damaged turns the formatted text of a
 * good file into broken texts, one line changed or dropped. The parse of each broken text must
 * fail with a message that names the line and the problem in the window's words. The last test
 * pins the slider ranges that those messages quote.
 */
#include "parameters/table/paramfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/encoded.h"

namespace {
// Each value is (i * 7 + k * 3) % 11 + 1, so it lies in 1..11 and neighbouring sliders differ; for
// example i = 1, k = 2 gives 13 % 11 + 1 = 3.
ParamFile Sample(int brushes) {
  ParamFile f;
  for (int i = 0; i < kParamFileEffects; ++i)
    for (int k = 0; k < 5; ++k) f.params[std::size_t(i)][std::size_t(k)] = (i * 7 + k * 3) % 11 + 1;
  // 360 is the top of ParamRangeOf(26, 1), so the round trip also carries the widest range's
  // maximum.
  f.params[26][1] = 360;
  f.item = 19;
  // The "é" in each name makes the encoding tests below find a UTF-8 sequence to swap, and makes
  // the round trip cover non-ASCII paths.
  for (int b = 0; b < brushes; ++b) f.brushes.push_back("/brushes/b" + std::to_string(b) + " é.png");
  f.sourcePath = "/photos/source.jpg";
  // An empty result path must come back empty, not dropped or shifted.
  f.resultPath = "";
  return f;
}

std::filesystem::path TempDir() {
  // The process id keeps parallel runs of the test binary out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("atv_paramfile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Slurp(const std::filesystem::path& p) {
  // Binary mode keeps CR LF as written, so the line count below sees the file's real bytes.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text of a good file with line `line` (from 0) replaced, or removed when `with` is null.
std::string Damaged(std::size_t line, const char* with) {
  // Lines are split on CR LF only, which matches how FormatParamFile ends each line, as the
  // round-trip test checks.
  std::string text = FormatParamFile(Sample(1));
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == line && !with) continue;
    out += (i == line ? std::string(with) : lines[i]) + "\r\n";
  }
  return out;
}
}  // namespace

TEST(ParamFile, RoundTripsWithNoneOneAndTwoBrushes) {
  const auto dir = TempDir();
  for (int brushes : {0, 1, 2}) {
    const ParamFile f = Sample(brushes);
    const auto path = dir / ("p" + std::to_string(brushes) + ".atv");
    std::string error;
    ASSERT_TRUE(WriteParamFile(path, f, error)) << error;
    // After a successful write, no file named like the target with ".tmp~" added may remain beside
    // it.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp~"));
    const std::string text = Slurp(path);
    // 176 lines before the brushes, 179 + n in all, each ended by CR LF, no byte-order mark.
    std::size_t lines = 0;
    // A CR LF pair is counted where it starts; i + 1 < size keeps the look at the next byte inside
    // the text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == '\r' && text[i + 1] == '\n';
    // 179 fixed lines plus one per brush, so 179, 180 and 181 for the three samples.
    EXPECT_EQ(lines, 179u + std::size_t(brushes));
    // The text begins directly with "[0]" and its CR LF, which rules out a byte-order mark in
    // front.
    EXPECT_EQ(text.substr(0, 5), "[0]\r\n");
    ParamFileParse back = ReadParamFile(path);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.file.params, f.params);
    EXPECT_EQ(back.file.item, 19);
    EXPECT_EQ(back.file.brushes, f.brushes);
    EXPECT_EQ(back.file.sourcePath, f.sourcePath);
    EXPECT_EQ(back.file.resultPath, "");
  }
  std::filesystem::remove_all(dir);
}

TEST(ParamFile, AcceptsLineFeedsAByteOrderMarkAndWindows1252) {
  std::string text = FormatParamFile(Sample(1));
  std::string lf;
  // Dropping every CR leaves the same text with bare line feeds.
  for (char c : text)
    if (c != '\r') lf += c;
  // "é" as the single Windows-1252 byte E9.
  const std::string utf8e = "\xC3\xA9";
  lf.replace(lf.find(utf8e), utf8e.size(), "\xE9");
  // A UTF-8 byte-order mark sits in front of text that still holds the lone byte E9, which is not
  // valid UTF-8. The brush name must still come back as UTF-8 "é".
  ParamFileParse r = ParseParamFile("\xEF\xBB\xBF" + lf);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.brushes[0], "/brushes/b0 é.png");
  EXPECT_EQ(r.file.params, Sample(1).params);
  // Saved again by an editor as UTF-16, which it marks so.
  for (const auto& [encoding, mark] : {std::pair{"UTF-16LE", kUtf16LeMark}, std::pair{"UTF-16BE", kUtf16BeMark}}) {
    SCOPED_TRACE(encoding);
    ParamFileParse utf16 = ParseParamFile(mark + Encoded(text, encoding));
    ASSERT_TRUE(utf16.ok) << utf16.error;
    EXPECT_EQ(utf16.file.brushes, Sample(1).brushes);
    EXPECT_EQ(utf16.file.params, Sample(1).params);
  }
}

TEST(ParamFile, DamagedFilesAreRefusedWithTheLineAndTheProblem) {
  // One broken text, with the fragment its error must contain.
  struct Case {
    const char* name;
    std::string text;
    const char* expected;  // part of the error
  } cases[] = {
      {"empty", "", "ends early"},
      {"missing value line", Damaged(3, nullptr),
       "line 6: the value of the slider \"Level of contrast\" of \"Pencil sketch 1\" is not a whole number"},
      {"a slider without caption", Damaged(6 + 5, "x"), "the fifth slider of \"Pencil sketch 2 (b&w)\""},
      {"text for a number", Damaged(2, "zehn"),
       "line 3: the value of the slider \"Edge intensity\" of \"Pencil sketch 1\" is not a whole number"},
      {"value above the range", Damaged(2, "256"), "value 256 of the slider \"Edge intensity\" of \"Pencil sketch 1\" is outside 0..255"},
      {"P2 above 100", Damaged(3, "101"), "outside 0..100"},
      {"P1 of painting 3 below 1", Damaged(6 * 6 + 2, "0"), "\"Size of paintbrush\" of \"Painting 3 (median + bilateral filter)\" is outside 1..10"},
      {"negative value", Damaged(1, "-1"), "outside"},
      {"bad item number", Damaged(174, "36"), "not an item of the effect list"},
      {"item not a number", Damaged(174, "x"), "not an item of the effect list"},
      {"block header changed", Damaged(6, "[7]"), "line 7: the values of \"Pencil sketch 2 (b&w)\" should begin with the line \"[1]\""},
      {"brush section changed", Damaged(175, "[Custom brushes]"), "the line \"[Custom brushes - Painting 4]\" is missing"},
      {"names section missing", Damaged(177, nullptr), "ends early"},
      {"cut after the names section", FormatParamFile(Sample(0)).substr(0, FormatParamFile(Sample(0)).rfind("[Source")),
       "ends early"},
      {"text after the file names", FormatParamFile(Sample(0)) + "more\r\n", "unexpected text"},
      {"UTF-16 without its byte-order mark", Encoded(FormatParamFile(Sample(0)), "UTF-16LE"),
       "not text in an encoding parameter files are read in (UTF-8, UTF-16 with a byte-order mark, Windows-1252)"},
  };
  // Each text is parsed from memory, so these messages carry no file path; the path is checked in
  // the next test.
  for (const Case& c : cases) {
    ParamFileParse r = ParseParamFile(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    // The message says what is wrong in the window's words; the file's bytes are never shown.
    for (const char* bytes : {"zehn", "[7]", "[Custom brushes]\"", "\"x\"", "\"36\""})
      EXPECT_EQ(r.error.find(bytes), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(ParamFile, ReadingNamesTheFileAndOpensOnlyRegularFiles) {
  const auto dir = TempDir();
  // A missing path and a folder each fail with their own message, before any parsing.
  ParamFileParse missing = ReadParamFile(dir / "none.atv");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("File not found"), std::string::npos);
  ParamFileParse folder = ReadParamFile(dir);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.error.find("not a regular file"), std::string::npos);
  const auto bad = dir / "bad.atv";
  std::ofstream(bad, std::ios::binary) << Damaged(2, "ten");
  ParamFileParse damaged = ReadParamFile(bad);
  EXPECT_FALSE(damaged.ok);
  EXPECT_NE(damaged.error.find(bad.string()), std::string::npos);
  EXPECT_NE(damaged.error.find("line 3"), std::string::npos);
  // A file that cannot be written is reported and nothing is left behind.
  std::string error;
  // The target folder does not exist, so the write fails and the error names the file.
  EXPECT_FALSE(WriteParamFile(dir / "no such folder" / "p.atv", Sample(0), error));
  EXPECT_NE(error.find("p.atv"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(ParamFile, RangesFollowTheSliders) {
  // Effect 6, slider 1 has the range 1..10 quoted by the "P1 of painting 3 below 1" case above.
  EXPECT_EQ(ParamRangeOf(6, 1).min, 1);
  EXPECT_EQ(ParamRangeOf(6, 1).max, 10);
  EXPECT_EQ(ParamRangeOf(26, 1).max, 360);
  EXPECT_EQ(ParamRangeOf(26, 0).max, 255);
  EXPECT_EQ(ParamRangeOf(0, 2).max, 100);
}
