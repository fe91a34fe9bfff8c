#pragma once
// The settings file "Atelvion.ini": 43 lines in a fixed order, section headers and values
// alternating. It is read once when the program starts and written once when the main window
// closes. The reader goes line by line and never fails: a value it cannot read takes its
// default, and a header that does not match ends the reading, the rest keeping its defaults.
//
// Colours are the file's colour numbers: red + green * 256 + blue * 65536.
// Texts are UTF-8 in memory. The file is written in UTF-8; a file that is not valid UTF-8 is
// read as Windows-1252, which is what older files hold.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TFontStyleSet {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;
  bool operator==(const TFontStyleSet&) const = default;
};

// Every value of the file. The defaults are what the program shows when there is no file: the
// reader's own defaults for the values it owns, the windows' designed values for the others.
// Values of windows the program has not brought up are kept as read, so that writing the record
// back loses nothing.
struct TSettings {
  // [Skin number]: window style 1 Charcoal, 2 Slate, 3 Obsidian.
  int SkinNumber = 3;

  // [Main window size and position]. WindowWidth -1 stands for a maximised window (then the
  // file holds 0, 0, -1, -1). A height of -1 beside a real width keeps the default height.
  // Bounds from the file are used through StartBounds, which also brings them on screen.
  int WindowLeft = 0;
  int WindowTop = 0;
  int WindowWidth = 1024;
  int WindowHeight = 800;

  // [Language]: one English word, "void" until a language is known.
  std::string LanguageName = "void";

  // [Directories]
  std::string OpenFolder;    // folder of the last opened picture
  std::string ParamsFolder;  // folder of parameter files and brushes

  // [Frames]: the frames window.
  int FrameStyleIndex = 1;   // the style list's item index
  int RealisticFrame = 1;    // realistic frame number (its up-down)
  int ColouredFrame = 1;     // coloured frame number
  int SpareFrameNumber = 1;  // a number kept only in this file
  int TintRed = 0;
  int TintGreen = 0;
  int TintBlue = 0;
  int FrameFillColor = 0;          // black
  int FrameLineColor = 16777215;   // white
  std::string MarginText = "150";  // the margin edit's text; its up-down takes MarginValue()
  std::string PanelGapText = "75"; // the panel distance edit's text; its up-down PanelGapValue()
  bool FrameOption = false;        // "Add a frame" of the parameters window, as it was at exit

  // [Text]: the text overlay window. -1 means unset for the five numbers.
  std::string OverlayText = "Atelvion";
  int PositionIndex = -1;
  int UserX = -1;
  int UserY = -1;
  std::string FontName = "Tahoma";
  int FontSize = -1;
  TFontStyleSet FontStyle;
  int FontColor = -1;

  // [Texture]: the paper texture; -1 unset.
  int TextureNumber = -1;
  int TextureStrength = -1;

  // [Update], [Preview], [SaveParametersInFilename]
  bool CheckForUpdates = true;
  bool ShowPreview = true;   // the effect list's thumbnail popup
  bool LongFileNames = false;

  bool Maximised() const { return WindowWidth == -1; }
  // What the file stores for a maximised window.
  void SetMaximised() { WindowLeft = 0, WindowTop = 0, WindowWidth = -1, WindowHeight = -1; }
  // The up-down positions that go with the two edit texts (0 when the text is not a number).
  int MarginValue() const;
  int PanelGapValue() const;

  bool operator==(const TSettings&) const = default;
};

// A value the reader could not use, or the reason it stopped. Line numbers count from 1.
struct TSettingsWarning {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

struct TSettingsRead {
  TSettings settings;
  std::vector<TSettingsWarning> warnings;
  bool fileFound = false;  // the file exists (even when it could not be read)
  // Lines 1 to linesRead were read; the others keep their defaults. 43 for a whole file; less
  // when a header did not match or the file ended early.
  int linesRead = 0;
  bool Reached(int line) const { return line <= linesRead; }
};

inline constexpr int kSettingsLines = 43;
inline constexpr const char* kSettingsFileName = "Atelvion.ini";

// Reads the settings file. A missing, unreadable or damaged file gives defaults; nothing throws
// for bad content.
TSettingsRead ReadSettings(const std::filesystem::path& path);
// The same from the file's bytes.
TSettingsRead ParseSettings(std::string_view bytes);

// The 43 lines, each ended by CR LF, in UTF-8.
std::string FormatSettings(const TSettings& settings);
// Replaces the file as a whole through a temporary file beside it, so that a failed write
// leaves the previous file as it was and no partial file behind. Creates a missing folder.
// Returns false on any failure.
bool WriteSettings(const std::filesystem::path& path, const TSettings& settings);

// Beside the program when that folder is writable (a portable install); otherwise
// $XDG_CONFIG_HOME/Atelvion/Atelvion.ini, or ~/.config/Atelvion/Atelvion.ini.
std::filesystem::path SettingsPath(const std::filesystem::path& programDir);

struct TWindowBounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TWindowBounds&) const = default;
};

// The main window's bounds at start. `fallback` is the window's default placement, used when the
// file did not hold the bounds. A maximised window gives width and height -1. A window that
// would reach past an edge of the desktop starts at that edge, with the desktop's full width
// (or height).
TWindowBounds StartBounds(const TSettingsRead& read, TWindowBounds fallback, TWindowBounds desktop);
