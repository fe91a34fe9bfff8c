/*
 * Tests the settings store: writing a TSettings record as a fixed 43-line text, reading or parsing
 * it back with per-line defaults and warnings, picking the window's start bounds, failed writes,
 * and the choice of settings path. kFullText is the exact text FullRecord() writes, and Edited,
 * WithLine and FirstLines build damaged copies of it by line number, so each damaged case names
 * the line it breaks. The SettingsFiles fixture gives the disk tests a fresh temporary folder,
 * while the ParseSettings and StartBounds tests work on bytes and records in memory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/settings/settings.h"
#include "common/encoded.h"

namespace fs = std::filesystem;

// Lets googletest print bounds in failure messages when StartBounds results are compared with
// EXPECT_EQ.
void PrintTo(const TWindowBounds& b, std::ostream* os) {
  *os << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

// A fresh folder per test, removed afterwards.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer; a null result means no folder was made, and the ASSERT stops the test before dir_ is
    // used.
    std::string tmpl = (fs::temp_directory_path() / "atv-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // Write permission is given back first because one test takes it away from the folder, which
    // would stop remove_all; both calls report errors through ec rather than throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads every byte unchanged, so CR LF pairs and any byte-order mark are compared as written;
    // a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const fs::path& p, std::string_view bytes) {
    // The unnamed stream is flushed and closed at the end of the statement, so the bytes are on
    // disk before the next line.
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  int EntriesIn(const fs::path& d) const {
    // Counts every entry, so a temporary file left beside the settings file makes the count exceed
    // 1.
    return int(std::distance(fs::directory_iterator(d), fs::directory_iterator()));
  }
  fs::path dir_;
};

// Every value away from its default.
TSettings FullRecord() {
  TSettings s;
  s.SkinNumber = 1;
  s.WindowLeft = 12, s.WindowTop = 34, s.WindowWidth = 1200, s.WindowHeight = 700;
  s.LanguageName = "French";
  // Non-ASCII folder and overlay texts check that UTF-8 survives the round trip.
  s.OpenFolder = "/home/zoë/Images/été";
  s.ParamsFolder = "/home/zoë/params";
  s.FrameStyleIndex = 3;
  s.RealisticFrame = 7, s.ColouredFrame = 2, s.SpareFrameNumber = 4;
  s.TintRed = -255, s.TintGreen = 17, s.TintBlue = 255;
  s.FrameFillColor = 55552, s.FrameLineColor = -16777211;
  s.MarginText = "220", s.PanelGapText = "40";
  s.FrameOption = true;
  s.OverlayText = "Grüße – 2026";
  s.PositionIndex = 9, s.UserX = 150, s.UserY = -20;
  s.FontName = "DejaVu Serif";
  s.FontSize = 36;
  s.FontStyle = {true, false, true, false};
  s.FontColor = 16725815;
  s.TextureNumber = 5, s.TextureStrength = 2;
  s.CheckForUpdates = false, s.ShowPreview = false, s.LongFileNames = true;
  return s;
}

const char* const kFullText =
    "[Skin number]\r\n1\r\n"
    "[Main window size and position]\r\n12\r\n34\r\n1200\r\n700\r\n"
    "[Language]\r\nFrench\r\n"
    "[Directories]\r\n/home/zoë/Images/été\r\n/home/zoë/params\r\n"
    "[Frames]\r\n3\r\n7\r\n2\r\n4\r\n-255\r\n17\r\n255\r\n55552\r\n-16777211\r\n220\r\n40\r\n"
    "Checked\r\n"
    "[Text]\r\nGrüße – 2026\r\n9\r\n150\r\n-20\r\nDejaVu Serif\r\n36\r\nBold Underline \r\n"
    "16725815\r\n"
    "[Texture]\r\n5\r\n2\r\n"
    "[Update]\r\nFalse\r\n"
    "[Preview]\r\nFalse\r\n"
    "[SaveParametersInFilename]\r\nTrue\r\n";

// The text of FullRecord() with some lines (from 1) replaced; "\x01" removes the line.
using Edits = std::vector<std::pair<int, std::string>>;
// Works only because every line ends in CR LF: find never returns npos while pos is inside the
// text. If several edits name the same line the last one wins; eol lets a case rejoin the lines
// with LF alone.
std::string Edited(const Edits& edits, std::string_view eol = "\r\n") {
  std::string all = kFullText, out;
  std::size_t pos = 0;
  for (int n = 1; pos < all.size(); ++n) {
    std::size_t end = all.find("\r\n", pos);
    std::string text = all.substr(pos, end - pos);
    for (const auto& [line, replacement] : edits)
      if (line == n) text = replacement;
    if (text != "\x01") out += text + std::string(eol);
    pos = end + 2;
  }
  return out;
}
std::string WithLine(int line, std::string text) { return Edited({{line, std::move(text)}}); }

// Keeps the first count lines with their line ends, e.g. FirstLines(9) ends just after
// "French\r\n"; a count of 0 gives an empty text.
std::string FirstLines(int count) {
  std::string all = kFullText;
  std::size_t pos = 0;
  for (int n = 0; n < count; ++n) pos = all.find("\r\n", pos) + 2;
  return all.substr(0, pos);
}

}  // namespace

TEST_F(SettingsFiles, FullRecordWritesTheFixedLayoutAndReadsBack) {
  const fs::path file = dir_ / kSettingsFileName;
  ASSERT_TRUE(WriteSettings(file, FullRecord()));
  EXPECT_EQ(Slurp(file), kFullText);  // UTF-8, CR LF, no byte-order mark

  TSettingsRead r = ReadSettings(file);
  EXPECT_TRUE(r.fileFound);
  // 43 is the line count of kFullText, so the whole file was read.
  EXPECT_EQ(r.linesRead, 43);
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.settings, FullRecord());
  EXPECT_EQ(r.settings.MarginValue(), 220);
  EXPECT_EQ(r.settings.PanelGapValue(), 40);

  // Writing again replaces the file as a whole and leaves nothing else in the folder.
  TSettings max = FullRecord();
  max.SetMaximised();
  ASSERT_TRUE(WriteSettings(file, max));
  EXPECT_EQ(EntriesIn(dir_), 1);
  EXPECT_NE(Slurp(file).find("position]\r\n0\r\n0\r\n-1\r\n-1\r\n[Language]"), std::string::npos);
  EXPECT_TRUE(ReadSettings(file).settings.Maximised());
}

TEST_F(SettingsFiles, TextsCannotBreakTheLayout) {
  TSettings s = FullRecord();
  s.OverlayText = "two\r\nlines";
  s.OpenFolder = "/tmp/bad\xff byte";  // a file name that is not UTF-8
  const fs::path file = dir_ / kSettingsFileName;
  ASSERT_TRUE(WriteSettings(file, s));
  TSettingsRead r = ReadSettings(file);
  EXPECT_EQ(r.linesRead, 43);
  // The CR and the LF each become one blank, so the text stays on its own line and the 43-line
  // layout holds.
  EXPECT_EQ(r.settings.OverlayText, "two  lines");
  // The invalid byte is read back as U+FFFD, the replacement character.
  EXPECT_EQ(r.settings.OpenFolder, "/tmp/bad\uFFFD byte");
  // The other texts are still read as UTF-8.
  EXPECT_EQ(r.settings.ParamsFolder, "/home/zoë/params");
}

TEST_F(SettingsFiles, MissingFileGivesDefaults) {
  TSettingsRead r = ReadSettings(dir_ / kSettingsFileName);
  EXPECT_FALSE(r.fileFound);
  EXPECT_EQ(r.linesRead, 0);
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.settings, TSettings());
  const TSettings& d = r.settings;
  EXPECT_EQ(d.SkinNumber, 3);
  EXPECT_EQ(d.LanguageName, "void");
  EXPECT_EQ(d.FrameStyleIndex, 1);
  EXPECT_EQ(d.FrameFillColor, 0);
  EXPECT_EQ(d.FrameLineColor, 16777215);
  for (int v : {d.FontColor, d.PositionIndex, d.UserX, d.UserY, d.FontSize, d.TextureNumber,
                d.TextureStrength})
    EXPECT_EQ(v, -1);
  EXPECT_TRUE(d.CheckForUpdates);
  EXPECT_TRUE(d.ShowPreview);
  EXPECT_FALSE(d.LongFileNames);
}

TEST_F(SettingsFiles, UnreadableFileGivesDefaultsAndAWarning) {
  fs::create_directory(dir_ / kSettingsFileName);  // a folder where the file should be
  TSettingsRead r = ReadSettings(dir_ / kSettingsFileName);
  EXPECT_TRUE(r.fileFound);
  EXPECT_EQ(r.settings, TSettings());
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].line, 0);
}

TEST(SettingsParse, DamagedFiles) {
  const TSettings full = FullRecord();
  struct Case {
    const char* name;
    std::string bytes;
    int linesRead;
    std::vector<int> warningLines;
    std::function<void(TSettings&)> expected;  // changes to FullRecord(); null: defaults
  };
  // The defaults, with the values of lines 1 to lastLine (at most 12) from FullRecord().
  auto defaultsAfter = [](int lastLine) {
    return [lastLine](TSettings& s) {
      TSettings d;
      d.SkinNumber = s.SkinNumber;
      if (lastLine >= 7)
        d.WindowLeft = s.WindowLeft, d.WindowTop = s.WindowTop, d.WindowWidth = s.WindowWidth,
        d.WindowHeight = s.WindowHeight;
      if (lastLine >= 9) d.LanguageName = s.LanguageName;
      if (lastLine >= 12) d.OpenFolder = s.OpenFolder, d.ParamsFolder = s.ParamsFolder;
      s = d;
    };
  };
  const Case cases[] = {
      {"empty", "", 0, {1}, nullptr},
      {"a blank line only", "\r\n", 0, {1}, nullptr},
      // Each unreadable number takes its own default and reading goes on.
      {"bad numbers",
       Edited({{4, "abc"}, {6, ""}, {7, "12x"}, {22, "99999999999"}, {32, "big"}, {36, "1.5"}}),
       43, {4, 6, 7, 22, 32, 36}, [](TSettings& s) {
         // Fallbacks for the broken lines: 4 "abc" gives left 0, 6 empty gives width 1024, 7 "12x"
         // gives height 800, 22 "99999999999" gives line colour 0, 32 "big" gives size 20, 36
         // "1.5" gives texture 0; every other value is still read.
         s.WindowLeft = 0, s.WindowWidth = 1024, s.WindowHeight = 800;
         s.FrameLineColor = 0, s.FontSize = 20, s.TextureNumber = 0;
       }},
      {"skin out of range", WithLine(2, "4"), 43, {2}, [](TSettings& s) { s.SkinNumber = 3; }},
      {"skin with a blank", WithLine(2, " 1"), 43, {2}, [](TSettings& s) { s.SkinNumber = 3; }},
      {"zero width", WithLine(6, "0"), 43, {6}, [](TSettings& s) { s.WindowWidth = 1024; }},
      {"height beside a real width", WithLine(7, "-1"), 43, {},
       [](TSettings& s) { s.WindowHeight = -1; }},
      {"unreadable frame style", WithLine(14, "x"), 43, {14},
       [](TSettings& s) { s.FrameStyleIndex = 1; }},
      {"lower-case true (update)", WithLine(39, "true"), 43, {39},
       [](TSettings& s) { s.CheckForUpdates = false; }},
      {"lower-case true (preview)", WithLine(41, "true"), 43, {41},
       [](TSettings& s) { s.ShowPreview = false; }},
      {"lower-case True (long names)", WithLine(43, "TRUE"), 43, {43},
       [](TSettings& s) { s.LongFileNames = false; }},
      {"frame option neither word", WithLine(25, "yes"), 43, {25},
       [](TSettings& s) { s.FrameOption = false; }},
      {"font style words run together", WithLine(33, "ItalicBold"), 43, {},
       [](TSettings& s) { s.FontStyle = {true, true, false, false}; }},
      {"empty font style", WithLine(33, ""), 43, {}, [](TSettings& s) { s.FontStyle = {}; }},
      {"third line not the bounds header", WithLine(3, "[Main window]"), 2, {3},
       defaultsAfter(2)},
      {"header in the wrong case", WithLine(13, "[frames]"), 12, {13}, defaultsAfter(12)},
      {"header with a trailing blank", WithLine(8, "[Language] "), 7, {8}, defaultsAfter(7)},
      {"header missing", WithLine(10, "\x01"), 9, {10}, defaultsAfter(9)},
      {"truncated after the language", FirstLines(9), 9, {10}, defaultsAfter(9)},
      {"truncated inside the bounds", FirstLines(5), 5, {6}, [](TSettings& s) {
         TSettings d;
         TSettings keep = s;
         s = d;
         s.SkinNumber = keep.SkinNumber;
         s.WindowLeft = keep.WindowLeft, s.WindowTop = keep.WindowTop;
       }},
      {"last line without its line end", std::string(kFullText, std::strlen(kFullText) - 2), 43,
       {}, [](TSettings&) {}},
      {"byte-order mark", "\xEF\xBB\xBF" + std::string(kFullText), 43, {}, [](TSettings&) {}},
      // Saved again by an editor as UTF-16, which it marks so.
      {"UTF-16 little endian", kUtf16LeMark + Encoded(kFullText, "UTF-16LE"), 43, {}, [](TSettings&) {}},
      {"UTF-16 big endian", kUtf16BeMark + Encoded(kFullText, "UTF-16BE"), 43, {}, [](TSettings&) {}},
      {"LF line ends", Edited({}, "\n"), 43, {}, [](TSettings&) {}},
  };
  // Each case parses bytes in memory; a null expected function means the whole record must equal
  // the defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSettingsRead r = ParseSettings(c.bytes);
    TSettings expected;
    if (c.expected) {
      expected = full;
      c.expected(expected);
    }
    EXPECT_EQ(r.linesRead, c.linesRead);
    EXPECT_EQ(r.settings, expected);
    std::vector<int> lines;
    for (const TSettingsWarning& w : r.warnings) lines.push_back(w.line);
    EXPECT_EQ(lines, c.warningLines);
  }
}

TEST(SettingsParse, Windows1252File) {
  // An older file: "[Directories]" with a folder "C:\Photos\Été €" in Windows-1252.
  std::string bytes = kFullText;
  std::size_t at = bytes.find("/home/zoë/Images/été");
  // The folder is written in single-byte Windows-1252 (0xC9, 0xE9, 0x80), which is not valid
  // UTF-8.
  bytes.replace(at, std::strlen("/home/zoë/Images/été"), "C:\\Photos\\\xC9t\xE9 \x80");
  // The rest of the file must be plain ASCII for a Windows-1252 reading to be meaningful.
  for (const char* from : {"/home/zoë/params", "Grüße – 2026"}) {
    std::size_t k = bytes.find(from);
    // Any valid UTF-8 left in the file would give a different reading, so the two other non-ASCII
    // texts are made plain ASCII.
    bytes.replace(k, std::strlen(from), "plain");
  }
  TSettingsRead r = ParseSettings(bytes);
  EXPECT_EQ(r.linesRead, 43);
  EXPECT_EQ(r.settings.OpenFolder, "C:\\Photos\\Été €");
  EXPECT_EQ(r.settings.ParamsFolder, "plain");
}

TEST(SettingsBounds, StartBounds) {
  const TWindowBounds fallback{48, 27, 1824, 1026};
  const TWindowBounds desktop{0, 0, 1920, 1080};
  auto read = [](int left, int top, int width, int height) {
    TSettingsRead r;
    r.linesRead = 43;
    r.settings.WindowLeft = left, r.settings.WindowTop = top;
    r.settings.WindowWidth = width, r.settings.WindowHeight = height;
    return r;
  };
  struct Case {
    const char* name;
    TSettingsRead r;
    TWindowBounds desktop, expected;
  };
  // With only 5 lines read the bounds are incomplete, so StartBounds must return the fallback
  // whatever the record holds.
  TSettingsRead noBounds = read(5, 5, 100, 100);
  noBounds.linesRead = 5;
  // A window past an edge takes the desktop's full span on that axis only: left 1500 with width
  // 800 passes 1920, giving left 0 and width 1920 while top and height stay; a height of -1 takes
  // the fallback's 1026.
  const Case cases[] = {
      {"inside", read(100, 50, 800, 600), desktop, {100, 50, 800, 600}},
      {"exactly filling", read(0, 0, 1920, 1080), desktop, {0, 0, 1920, 1080}},
      {"maximised", read(0, 0, -1, -1), desktop, {0, 0, -1, -1}},
      {"past the right edge", read(1500, 50, 800, 600), desktop, {0, 50, 1920, 600}},
      {"past the bottom edge", read(100, 900, 800, 600), desktop, {100, 0, 800, 1080}},
      {"left of the desktop", read(-3000, 50, 800, 600), desktop, {0, 50, 1920, 600}},
      {"huge values", read(2147483000, 2147483000, 2147483000, 800), desktop, {0, 0, 1920, 1080}},
      {"negative width", read(100, 50, -500, 600), desktop, {0, 50, 1920, 600}},
      {"no height", read(100, 50, 800, 0), desktop, {100, 0, 800, 1080}},
      {"most negative values", read(-2147483647, -2147483647, -2147483647, -2147483647), desktop, {0, 0, 1920, 1080}},
      {"height -1 keeps the default height", read(10, 10, 800, -1), desktop, {10, 10, 800, 1026}},
      {"desktop not at the origin", read(-1900, 0, 800, 600), {-1920, 0, 3840, 1080},
       {-1900, 0, 800, 600}},
      {"bounds not in the file", noBounds, desktop, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartBounds(c.r, fallback, c.desktop), c.expected);
  }
}

TEST_F(SettingsFiles, FailedWriteLeavesThePreviousFile) {
  const fs::path file = dir_ / kSettingsFileName;
  Put(file, "previous");

  // The disk fills up in the middle of the write.
  {
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the test program; with the signal
    // ignored the write fails with an error instead.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 100 bytes is less than kFullText, so the write fails part way through.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = WriteSettings(file, FullRecord());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(ok);
  }
  // The earlier file must be untouched, so WriteSettings may not truncate it before the new text
  // is complete.
  EXPECT_EQ(Slurp(file), "previous");
  EXPECT_EQ(EntriesIn(dir_), 1);  // no temporary file left behind

  // The folder's place is taken by a file.
  EXPECT_FALSE(WriteSettings(file / kSettingsFileName, FullRecord()));
  EXPECT_EQ(Slurp(file), "previous");

  // A folder that cannot be written (root may write anywhere).
  if (::geteuid() != 0) {
    // Without write permission the folder can take no new file, so the write must fail and leave
    // the old file as it was.
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(WriteSettings(file, FullRecord()));
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Slurp(file), "previous");
    EXPECT_EQ(EntriesIn(dir_), 1);
  }
}

TEST_F(SettingsFiles, WriteCreatesTheConfigFolder) {
  // Neither config nor Atelvion exists yet, so WriteSettings must create the missing folders.
  const fs::path file = dir_ / "config" / "Atelvion" / kSettingsFileName;
  ASSERT_TRUE(WriteSettings(file, TSettings()));
  EXPECT_EQ(ReadSettings(file).settings, TSettings());
}

TEST_F(SettingsFiles, SettingsPathPrefersTheProgramFolder) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate the strings getenv returned.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  // A folder that exists takes the settings file itself, named Atelvion.ini.
  EXPECT_EQ(SettingsPath(dir_), dir_ / "Atelvion.ini");

  const fs::path notThere = dir_ / "missing";  // stands for a folder we may not write
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  // A folder that does not exist falls back to an absolute XDG_CONFIG_HOME with an Atelvion
  // subfolder.
  EXPECT_EQ(SettingsPath(notThere), fs::path("/cfg/Atelvion/Atelvion.ini"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as is an unset one
  ::setenv("HOME", "/home/someone", 1);
  // With XDG_CONFIG_HOME relative, the path is built from HOME/.config instead.
  EXPECT_EQ(SettingsPath(notThere), fs::path("/home/someone/.config/Atelvion/Atelvion.ini"));

  // Each variable is set back, or removed if it was unset, so later tests see the original
  // environment.
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}
