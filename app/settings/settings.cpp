/*
 * Reads and writes the settings file through one table of 43 line layouts, indexed in file order
 * by both ReadLine and WriteLine, so that table alone fixes each line's place, kind and fallback.
 * ParseSettings decodes the bytes, splits them into lines and applies each in turn, stopping at
 * the first header that does not match. ReadSettings adds the checks on the file itself before
 * parsing. WriteSettings replaces the file through a temporary file and a rename. SettingsPath
 * picks the file's folder and StartBounds brings the stored window bounds onto the desktop.
 */
#include "app/settings/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/text/text_decoding.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- values

bool ParseInt(std::string_view s, int& value) {
  // `value` is left untouched when the text is not a number.
  const std::optional<int> n = ParseWholeNumber(s);
  if (n) value = *n;
  return n.has_value();
}

int IntOr(std::string_view s, int fallback) {
  int v;
  return ParseInt(s, v) ? v : fallback;
}

// Warnings show at most 60 characters of a value: a 100-character line appears as its first 60
// followed by "...".
std::string Quoted(std::string_view s) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  out.append(s.substr(0, kShown));
  if (s.size() > kShown) out += "...";
  return out + "\"";
}

// ---------------------------------------------------------------- the 43 lines

enum class Kind {
  Header,
  Skin,       // "1", "2" or "3"; anything else leaves the value
  Int,        // decimal; unreadable text gives `fallback`
  Size,       // like Int, and -1 is kept; zero and other negatives give `fallback`
  Text,
  TrueWord,   // only "True" is true
  Checked,    // only "Checked" is true
  FontStyle,  // the style words anywhere in the line
};

// Only the member pointer that goes with `kind` is set; the others stay null.
struct LineLayout {
  Kind kind;
  const char* header = nullptr;     // Kind::Header
  const char* what = nullptr;       // the value's name in warnings
  int TSettings::*i = nullptr;      // Skin, Int, Size
  std::string TSettings::*s = nullptr;
  bool TSettings::*b = nullptr;
  int fallback = 0;
};

LineLayout H(const char* header) { return {Kind::Header, header}; }
LineLayout I(const char* what, int TSettings::*m, int fallback = 0) {
  return {Kind::Int, nullptr, what, m, nullptr, nullptr, fallback};
}
LineLayout Z(const char* what, int TSettings::*m, int fallback) {
  return {Kind::Size, nullptr, what, m, nullptr, nullptr, fallback};
}
LineLayout T(const char* what, std::string TSettings::*m) {
  return {Kind::Text, nullptr, what, nullptr, m, nullptr, 0};
}
LineLayout B(Kind kind, const char* what, bool TSettings::*m) {
  return {kind, nullptr, what, nullptr, nullptr, m, 0};
}

// Exactly kSettingsLines entries, one per file line in file order; line n of the file uses entry n
// - 1. The window bounds are entries 4 to 7, which StartBounds relies on. The font style entry has
// no member pointer: ReadLine and WriteLine reach TSettings::FontStyle directly.
const LineLayout* Lines() {
  static const LineLayout lines[kSettingsLines] = {
      H("[Skin number]"),
      {Kind::Skin, nullptr, "window style", &TSettings::SkinNumber},
      H("[Main window size and position]"),
      I("window left", &TSettings::WindowLeft),
      I("window top", &TSettings::WindowTop),
      Z("window width", &TSettings::WindowWidth, 1024),
      Z("window height", &TSettings::WindowHeight, 800),
      H("[Language]"),
      T("language", &TSettings::LanguageName),
      H("[Directories]"),
      T("picture folder", &TSettings::OpenFolder),
      T("parameter folder", &TSettings::ParamsFolder),
      H("[Frames]"),
      // An unreadable style leaves style 1; the list follows the style when the window shows.
      I("frame style", &TSettings::FrameStyleIndex, 1),
      I("realistic frame number", &TSettings::RealisticFrame),
      I("coloured frame number", &TSettings::ColouredFrame),
      I("spare frame number", &TSettings::SpareFrameNumber),
      I("red tint", &TSettings::TintRed),
      I("green tint", &TSettings::TintGreen),
      I("blue tint", &TSettings::TintBlue),
      I("frame fill colour", &TSettings::FrameFillColor),
      I("frame line colour", &TSettings::FrameLineColor),
      T("frame margin", &TSettings::MarginText),
      T("panel distance", &TSettings::PanelGapText),
      B(Kind::Checked, "frame option", &TSettings::FrameOption),
      H("[Text]"),
      T("overlay text", &TSettings::OverlayText),
      I("text position", &TSettings::PositionIndex),
      I("text x", &TSettings::UserX),
      I("text y", &TSettings::UserY),
      T("font name", &TSettings::FontName),
      I("font size", &TSettings::FontSize, 20),
      {Kind::FontStyle, nullptr, "font style"},
      I("font colour", &TSettings::FontColor),
      H("[Texture]"),
      I("texture picture", &TSettings::TextureNumber),
      I("texture strength", &TSettings::TextureStrength),
      H("[Update]"),
      B(Kind::TrueWord, "update check", &TSettings::CheckForUpdates),
      H("[Preview]"),
      B(Kind::TrueWord, "thumbnail popup", &TSettings::ShowPreview),
      H("[SaveParametersInFilename]"),
      B(Kind::TrueWord, "long save names", &TSettings::LongFileNames),
  };
  return lines;
}

void Warn(TSettingsRead& r, int line, std::string message) {
  r.warnings.push_back({line, std::move(message)});
}

// Applies one line; false when it is a header that does not match.
bool ReadLine(TSettingsRead& r, int number, const LineLayout& layout, std::string_view text) {
  TSettings& s = r.settings;
  switch (layout.kind) {
    case Kind::Header:
      // The match is exact after the CR has been removed: a header with trailing spaces stops the
      // reading.
      if (text == layout.header) return true;
      Warn(r, number, "expected " + Quoted(layout.header) + ", found " + Quoted(text) +
                          "; the rest of the file is ignored");
      return false;
    case Kind::Skin:
      if (text == "1" || text == "2" || text == "3")
        s.*layout.i = text[0] - '0';
      else
        Warn(r, number, std::string(layout.what) + " " + Quoted(text) + " is not 1, 2 or 3; kept " +
                            std::to_string(s.*layout.i));
      return true;
    case Kind::Int:
    case Kind::Size: {
      int v;
      bool ok = ParseInt(text, v);
      // A window side of zero or below would give a window that cannot be seen; -1 has its
      // own meaning (maximised, or the default height).
      if (ok && layout.kind == Kind::Size && v < 1 && v != -1) ok = false;
      if (!ok) {
        v = layout.fallback;
        Warn(r, number, std::string(layout.what) + " " + Quoted(text) + " is not a usable number; " +
                            std::to_string(v) + " is used");
      }
      // The fallback is stored too, so an unreadable width of "0" becomes 1024 while "-1" is kept.
      s.*layout.i = v;
      return true;
    }
    case Kind::Text:
      s.*layout.s = std::string(text);
      return true;
    case Kind::TrueWord:
    case Kind::Checked: {
      const char* yes = layout.kind == Kind::TrueWord ? "True" : "Checked";
      const char* no = layout.kind == Kind::TrueWord ? "False" : "Unchecked";
      // Any text other than the yes word gives false; a warning comes only when it is neither
      // word, so "true" in lower case is false with a warning.
      s.*layout.b = text == yes;
      if (text != yes && text != no)
        Warn(r, number, std::string(layout.what) + " " + Quoted(text) + " is neither " + yes +
                            " nor " + no + "; taken as " + no);
      return true;
    }
    case Kind::FontStyle:
      // A substring search: "Bold Italic " and "BoldItalic" both set two flags, unknown words are
      // ignored without a warning and an empty line clears all four.
      s.FontStyle.Bold = text.find("Bold") != std::string_view::npos;
      s.FontStyle.Italic = text.find("Italic") != std::string_view::npos;
      s.FontStyle.Underline = text.find("Underline") != std::string_view::npos;
      s.FontStyle.Strikeout = text.find("Strikeout") != std::string_view::npos;
      return true;
  }
  return true;
}

void WriteLine(std::string& out, const LineLayout& layout, const TSettings& s) {
  switch (layout.kind) {
    case Kind::Header:
      out += layout.header;
      break;
    case Kind::Skin:
    case Kind::Int:
    case Kind::Size:
      out += std::to_string(s.*layout.i);
      break;
    case Kind::Text:
      // The reader splits at every '\n', so a text holding one would shift each later line onto
      // the wrong layout; texts go through AsOneLine first.
      out += AsOneLine(s.*layout.s);
      break;
    case Kind::TrueWord:
      out += s.*layout.b ? "True" : "False";
      break;
    case Kind::Checked:
      out += s.*layout.b ? "Checked" : "Unchecked";
      break;
    case Kind::FontStyle:
      // Each word is followed by a space, which the reader's substring search accepts.
      if (s.FontStyle.Bold) out += "Bold ";
      if (s.FontStyle.Italic) out += "Italic ";
      if (s.FontStyle.Underline) out += "Underline ";
      if (s.FontStyle.Strikeout) out += "Strikeout ";
      break;
  }
  // Every line, the last included, ends in CR LF; the reader strips the CR.
  out += "\r\n";
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Files larger than this are not settings files.
constexpr off_t kMaxFileSize = 1 << 20;

}  // namespace

// A margin text such as "abc" gives 0.
int TSettings::MarginValue() const { return IntOr(MarginText, 0); }
int TSettings::PanelGapValue() const { return IntOr(PanelGapText, 0); }

TSettingsRead ParseSettings(std::string_view bytes) {
  TSettingsRead r;
  const std::string decoded = DecodeText(bytes);
  // The view points into `decoded`, which lives until the function returns.
  bytes = decoded;

  const LineLayout* lines = Lines();
  std::size_t pos = 0;
  for (int number = 1; number <= kSettingsLines; ++number) {
    if (pos >= bytes.size()) {
      // Lines the file does not hold keep their defaults: reading them as empty lines would
      // turn a cut-off file into empty names and folders.
      Warn(r, number, number == 1 ? "the file is empty" : "the file ends before this line");
      break;
    }
    // A last line without '\n' runs to the end of the bytes.
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(pos, end - pos);
    // Removing one CR lets files with CR LF and with LF endings read alike.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    pos = end + 1;
    if (!ReadLine(r, number, lines[number - 1], text)) break;
    r.linesRead = number;
  }
  return r;
}

TSettingsRead ReadSettings(const fs::path& path) {
  // A missing file gives defaults with fileFound false and no warning; `fail` marks the file as
  // found and adds a file-wide warning.
  TSettingsRead missing;
  auto fail = [&](std::string message) {
    missing.fileFound = true;
    Warn(missing, 0, path.string() + ": " + message + "; default settings are used");
    return missing;
  };

  // Non-blocking, so that a pipe in the file's place cannot hang the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return missing;
    return fail(ErrorText(errno));
  }
  struct stat st {};
  // Directories, pipes and devices are refused before any read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (st.st_size > kMaxFileSize) {
    ::close(fd);
    return fail("too large for a settings file");
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      return fail(ErrorText(error));
    }
    if (n == 0) break;
    bytes.append(buffer, std::size_t(n));
    // The size is checked again while reading, since the file may have grown after fstat.
    if (bytes.size() > std::size_t(kMaxFileSize)) {
      ::close(fd);
      return fail("too large for a settings file");
    }
  }
  ::close(fd);

  TSettingsRead r = ParseSettings(bytes);
  r.fileFound = true;
  return r;
}

std::string FormatSettings(const TSettings& settings) {
  std::string out;
  const LineLayout* lines = Lines();
  for (int k = 0; k < kSettingsLines; ++k) WriteLine(out, lines[k], settings);
  return out;
}

// The order matters: write the temporary file fully, set its mode, fsync, close, then rename over
// the target. A failure at any step before the rename removes the temporary file and leaves the
// old file untouched.
bool WriteSettings(const fs::path& path, const TSettings& settings) {
  const std::string data = FormatSettings(settings);
  std::error_code ec;

  // A settings file that is a link stays a link: the file it points to is replaced.
  fs::path target = path;
  if (fs::is_symlink(path, ec)) {
    // The link is followed to the file it names, which may not exist yet.
    target = fs::weakly_canonical(path, ec);
    if (ec) return false;
  }
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return false;
  }

  // The temporary file sits in the target's folder so that the rename does not cross file systems;
  // "Atelvion.ini" gives ".Atelvion.ini.XXXXXX", mkostemp replacing the six X's.
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  auto abandon = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };

  for (std::size_t done = 0; done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin.
    if (n <= 0) return abandon();
    done += std::size_t(n);
  }

  // The new file takes the old one's permissions, or the usual ones for a new file.
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    // The mask 07777 keeps the permission bits together with setuid, setgid and sticky.
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is put straight back; a umask of 022 gives
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // mkostemp creates the file with mode 0600, so the mode is set explicitly.
  if (::fchmod(fd, mode) != 0) return abandon();
  if (::fsync(fd) != 0) return abandon();
  // A close can still report a failed write, so its failure also stops the rename.
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename last; a failure here is ignored because the new file is
  // already in place.
  int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return true;
}

fs::path SettingsPath(const fs::path& programDir) {
  std::error_code ec;
  // Write and search rights are both needed to create a file in the program's folder.
  if (!programDir.empty() && fs::is_directory(programDir, ec) &&
      ::access(programDir.c_str(), W_OK | X_OK) == 0)
    return programDir / kSettingsFileName;

  fs::path config;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {  // a relative value is to be ignored
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) config = fs::path(home) / ".config";
  }
  // With no usable home the program's folder is used even when it is not writable.
  if (config.empty()) return programDir / kSettingsFileName;
  return config / "Atelvion" / kSettingsFileName;
}

TWindowBounds StartBounds(const TSettingsRead& read, TWindowBounds fallback, TWindowBounds desktop) {
  const TSettings& s = read.settings;
  if (!read.Reached(7)) return fallback;
  // A maximised window keeps the left and top read from the file.
  if (s.Maximised()) return {s.WindowLeft, s.WindowTop, -1, -1};

  TWindowBounds b{s.WindowLeft, s.WindowTop, s.WindowWidth,
                  s.WindowHeight == -1 ? fallback.height : s.WindowHeight};
  // 64-bit sums: a damaged file may hold values near the ends of the integer range.
  // A size of nothing or less counts as past the desktop too.
  auto past = [](int start, int size, int areaStart, int areaSize) {
    // A desktop at left 0 and 1920 wide with a window at left 1500 and 800 wide gives 2300 > 1920,
    // so the window becomes left 0 and 1920 wide.
    return size <= 0 || std::int64_t(start) + size > std::int64_t(areaStart) + areaSize || start < areaStart;
  };
  if (past(b.left, b.width, desktop.left, desktop.width)) {
    b.left = desktop.left;
    b.width = desktop.width;
  }
  if (past(b.top, b.height, desktop.top, desktop.height)) {
    b.top = desktop.top;
    b.height = desktop.height;
  }
  return b;
}
