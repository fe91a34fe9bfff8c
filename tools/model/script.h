#pragma once
// A script: the script window's grid as data, shared by the window, the runner and the tests.
// Seven columns: the action text the user reads (never run), the values of P0 to P4 (or a
// width and a height), and the hidden step code. Row 0 is the header ("Action", "1" to "5",
// an empty code); every other row is a step when its code cell holds a code and no step when
// that cell is empty.
//
// Script files (".ats") hold the column count, the row count and then every cell, column by
// column from row 0 down, one cell a line: UTF-8 with CR LF line ends when written; when read,
// CR LF or LF, and UTF-8, UTF-16 with a byte-order mark or, from an older desktop, the Windows
// code page of its language. A file is parsed whole and checked before the grid takes any of it.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kScriptColumns = 7;
inline constexpr int kScriptRows = 50;        // rows of a new script, the header included
inline constexpr int kScriptMaxRows = 10000;  // the most rows a script file may give
inline constexpr int kScriptCodeColumn = 6;

// Step codes. 0 to 29 run that effect with the row's values, 101 to 113 a picture command; no
// other code is an action's.
enum ScriptCode : int {
  kScriptResizeLeft = 101,
  kScriptAutoContrast = 102,
  kScriptRotateLeft = 103,
  kScriptRotateRight = 104,
  kScriptStoreLeft = 105,
  kScriptStoreRight = 106,
  kScriptRetrieveLeft = 107,
  kScriptRetrieveRight = 108,
  kScriptResizeRight = 109,
  kScriptSwap = 110,
  kScriptRestoreSource = 111,
  kScriptInvert = 112,
  kScriptKeepBackground = 113,
};

using TScriptRow = std::array<std::string, kScriptColumns>;

class TScript {
 public:
  // A new script: 50 rows, the header written with `action` as column 0's header.
  explicit TScript(std::string action = "Action");
  // A script of these rows (at least the header row).
  explicit TScript(std::vector<TScriptRow> rows);

  int RowCount() const { return int(rows_.size()); }
  const std::string& Cell(int column, int row) const { return rows_.at(std::size_t(row)).at(std::size_t(column)); }
  void SetCell(int column, int row, std::string text);
  const TScriptRow& Row(int row) const { return rows_.at(std::size_t(row)); }
  void SetRow(int row, TScriptRow cells);

  // Every row below the header emptied.
  void Clear();
  // The rows below `row` move up one; the last row becomes empty; the row count stays.
  void DeleteLine(int row);
  // One row more: `row` and every row below it move down one, and `row` becomes empty.
  void InsertLine(int row);

  bool operator==(const TScript&) const = default;

 private:
  std::vector<TScriptRow> rows_;
};

// A whole number as the script reads one: an optional sign and decimal digits, blanks around
// them allowed; nothing for any other text (empty included) or a number beyond int.
std::optional<int> ScriptNumber(std::string_view text);
// A value or a code as a step reads it: unreadable text counts as 0.
inline int ScriptValue(std::string_view text) { return ScriptNumber(text).value_or(0); }

// What a row's code asks for.
enum class ScriptStepKind {
  None,     // empty code cell, or a code no action has (which the check refuses): no step
  Effect,   // 0..29: run the effect
  Command,  // 101..113: a picture command
};
ScriptStepKind StepKind(int code);

// Why the code cell of `row` cannot be a step (not a whole number, or no action's code), naming
// the row in the current language, or nothing when it can. An empty cell is no step and fine.
std::optional<std::string> CodeProblem(std::string_view code, int row);

// What keeps the script from running, naming the row: a code that cannot be a step. Nothing
// when every step can run.
std::optional<std::string> CheckScript(const TScript& script);

// A picture command of the script: its code, the language text of its caption (what its row's
// action cell shows, and what a file's action names are held to in every language) and the object
// name of the pop-up command that writes it; none for the main window's rotations, which a file
// may hold but no pop-up command writes. The pop-up, the language step and the file reader all
// take the captions from here.
struct TScriptCommand {
  int code;
  int text;
  const char* popupItem;
};
// Every command; those of the pop-up in its order.
std::span<const TScriptCommand> ScriptCommands();
// The command of `code`, or nullptr.
const TScriptCommand* FindScriptCommand(int code);

// True when `name` is the name of the action of `code` in one of the languages (blanks around it
// aside): an effect's list text for codes 0 to 29, a command's caption for 101 to 113. A script
// saved in one language so reads in every other. Romanian's s and t with a comma below match
// their forms with a cedilla, which the code page of older Romanian desktops wrote instead.
bool NamesAction(std::string_view name, int code);

// Why the value cell `column` of a row holding `cells` cannot stay as it is, naming the row, or
// nothing when it can. A run reads as whole numbers the values of an effect row (an empty cell
// leaves its slider as it is) and the width and height of a resize row (never empty); it reads
// no other value cell.
std::optional<std::string> ValueProblem(const TScriptRow& cells, int column, int row);

// A cell's text as a message quotes it: a text longer than kQuotedCellLength characters is cut
// there, its last character becoming "…", so that a message box keeps a sensible width.
inline constexpr std::size_t kQuotedCellLength = 40;
std::string QuotedCell(std::string_view text);

// --- Script files ---
std::string FormatScriptFile(const TScript& script);

struct TScriptRead {
  std::optional<TScript> script;  // set when the file is sound
  int line = 0;                   // the line of the problem (from 1), 0 for the file as a whole
  std::string problem;
};
// A file with a UTF-16 byte-order mark is read as UTF-16. A file that is not UTF-8 is read in the
// Windows code page (kWindowsCodePages) in which its action names name their rows' actions, and
// one whose header names the action column in a language where several do; a file that none fits
// is refused at the furthest line any of them reads the names to. A file that is no text in any
// of these (UTF-16 without its mark or damaged, a binary file) is refused as a whole, the message
// naming the encodings a script is read in.
TScriptRead ParseScriptFile(std::string_view bytes);
// Reads a regular file of a script file's size and parses it.
TScriptRead ReadScriptFile(const std::string& path);
// The message for a refused file: the file, the line and what is wrong.
std::string ScriptFileMessage(const std::string& path, const TScriptRead& read);
// Writes through a temporary file renamed into place; false with `error` naming the file.
bool WriteScriptFile(const std::string& path, const TScript& script, std::string& error);
