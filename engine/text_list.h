#pragma once
// A language text list: line N (from 0) is text number N. Leading and trailing blanks belong
// to the text; an id at or beyond the end reads as the empty text.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class TextList {
 public:
  TextList() = default;
  explicit TextList(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // Splits UTF-8 text at CR LF or LF; a byte-order mark at the start is skipped.
  static TextList Parse(std::string_view data);
  // The built-in list of that name (for example "lang/English.txt"); empty when there is none.
  static TextList Builtin(std::string_view name);

  std::string Text(int id) const {
    return id >= 0 && std::size_t(id) < lines_.size() ? lines_[std::size_t(id)] : std::string();
  }
  int Count() const { return int(lines_.size()); }

 private:
  std::vector<std::string> lines_;
};

// The English texts, built in.
const TextList& EnglishText();

// Every built-in language table ("lang/*.txt"), each once, for texts that may come from any
// language: an effect's name shown before the language changed, a script file saved in another.
const std::vector<TextList>& EveryLanguageText();
// True when `name` is what `nameIn` calls a thing in one of those languages, blanks around
// either aside (an empty name is no name).
bool NamedInAnyLanguage(std::string_view name, const std::function<std::string(const TextList&)>& nameIn);

// The language the interface speaks now: the list every shown text is read from, and the
// program-wide message strings set from it. Both start English, so that a settings file naming
// no known language still leaves every window and question readable.
struct LanguageTexts {
  TextList list;
  // Written right to left (Arabic): the pieces its messages take in are isolated (Isolated).
  bool RightToLeft = false;
  // Questions and captions other windows show or build on (text ids 25, 166, 167, 168, 181,
  // 182, 123, 124 and 77).
  std::string OnlineHelpQuestion, OverwriteQuestion, CropQuestion, StopProcessQuestion, UpToDateMessage,
      DownloadVersionMessage, RealisticFrameText, ColoredFrameText, TextureText;

  explicit LanguageTexts(TextList texts, bool rightToLeft = false);
  std::string Text(int id) const { return list.Text(id); }
};

const LanguageTexts& CurrentLanguage();
// Text `id` of the current language: what every window shows.
inline std::string CurrentText(int id) { return CurrentLanguage().Text(id); }
// Text `id` of the current language with "%1", "%2", ... replaced by `values` in order. In a
// language written right to left each value is one piece (Isolated), and so are values the text
// joins with Latin words alone ("%1 x %2", a size), so that the piece reads whole; in the other
// languages the values go in as they are.
std::string CurrentTextWith(int id, std::initializer_list<std::string_view> values);
// A piece that a message of the current language takes in (a path, a file name, a number, a
// size, a reason in the system's words, another message): in a language written right to left,
// between a first-strong isolate and its pop (U+2068, U+2069), so that the reordering of the
// sentence around it neither splits it nor carries its end punctuation away, and the piece
// keeps the direction of its own first letter (left to right for a path, right to left for an
// Arabic message taken in); unchanged in the other languages, and when it is empty.
std::string Isolated(std::string_view piece);
// A line that a message builds of pieces and begins with one (a file name and its reason): in a
// language written right to left, opened with a right-to-left mark (U+200F), so that it reads
// right to left like the sentences around it. Without the mark, a reader that takes a line's
// direction from its first strong letter, looking into isolates as a text document does, would
// lay it out left to right after a path's first letter. Unchanged in the other languages.
std::string InReadingDirection(std::string_view line);

// Texts this program added after the designed table, in every language: what the batch and script
// runs and the update check report and refuse, a link that nothing on the desktop could open
// (followed by its address), a PDF file that did not reach the disk whole, and the messages of the
// failures the program tells instead of crashing or keeping silent (a picture, drawing, print,
// SVG, script or parameter file, brush, frame, window style, retouch or earlier picture that could
// not be had). The system's own reason (an exception's text, a decoder's or the desktop's words)
// fills a placeholder as it comes.
enum RunText : int {
  kTextDrawingsWritten = 244,   // folder, count
  kTextCancelledNotConverted,   // heading of the files a cancel left
  kTextStoppedAndSaved,         // heading
  kTextSkippedExisting,         // heading; the overwrite box's caption
  kTextNotConverted,            // heading
  kTextEffectSaid,              // heading
  kTextRefusedDrops,            // count
  kTextNotRead,                 // reason
  kTextNotDrawn,                // reason
  kTextNotWritten,              // reason
  kTextWouldReplaceListed,      // path
  kTextWouldReplaceWritten,     // path
  kTextStoppedBeforeDrawing,
  kTextNoOutputFolder,          // folder
  kTextScriptCannotRun,         // problem
  kTextCodeNotANumber,          // row
  kTextCodeOfNoAction,          // row, code
  kTextScriptStoppedAtRow,      // row, error
  kTextScriptStoppedAtStart,    // error
  kTextScriptStoppedAtFinish,   // error
  kTextUpdateCheckFailed,       // reason
  kTextNoVersionInAnswer,
  kTextScriptFileNotLoaded,     // path, problem
  kTextScriptFileLine,          // line, problem
  kTextLinkFailed,
  kTextPdfNotWritten,           // an earlier file was kept
  kTextPdfNotWrittenNoEarlier,  // there was none
  kTextPictureNotOpened,        // followed by a line with the reason
  kTextPictureNotDownloaded,    // address; followed by a line with the reason
  kTextDownloadNotOpened,       // address; followed by a line with the reason
  kTextDrawingNotMade,          // reason
  kTextDrawingNotMadeNoReason,
  kTextDrawingNotMadeNote,      // the same after a colon (a batch or script report)
  kTextNoSuchEffect,            // effect number
  kTextDrawingNotSaved,         // followed by a line with the reason
  kTextWallpaperNotSet,         // path, reason
  kTextPictureNotMade,          // reason (the high-resolution replay)
  kTextSvgNotSaved,             // reason
  kTextScriptFileNotSaved,      // reason
  kTextPrintFolderNotWritable,  // path
  kTextNotPrintedInto,          // path, reason
  kTextNotPrintedOn,            // file or printer
  kTextRetouchNotDrawn,         // reason
  kTextHistoryNotRestored,      // reason
  kTextStoredPictureEmpty,      // a reason of the above
  kTextWindowStyleMissing,      // style name
  kTextFrameNotUsable,          // path, reason
  kTextFrameNotPng,             // a reason of the above
  kTextParamFileNotRegular,     // path
  kTextParamFileTooLarge,       // path
  kTextParamFileNotRead,        // path
  kTextParamFileDamaged,        // path, what is wrong
  kTextParamFileNotWritten,     // path
  kTextParamFileBrushUnusable,  // path, the brush's message
  kTextBrushNotLoaded,          // path, reason
  kTextBrushFileMissing,        // a reason of the above
  kTextBrushInUseStays,         // what went wrong
  kTextBrushesStay,             // what went wrong
  // The brush store's refusals: the "what went wrong" above, or the reason a drawing was not made.
  kTextBrushPictureEmpty,
  kTextBrushSlotTooLarge,       // width, height, the slot's side (twice), the largest side
  kTextBrushPictureTooLarge,    // width, height, the largest side
  kTextBrushPictureNoMemory,
  kTextBrushFileNoMemory,       // path
  kTextBrushPictureNotRead,     // reason
  kTextBrushFileNotRead,        // path, reason
  // A script file's refusals, after the line they name.
  kTextScriptValueNotANumber,   // row, the cell's text, column
  kTextScriptActionNotNamed,    // row, the action's text, code
  kTextScriptFileEnds,          // rows, the lines a script of that many rows has
  kTextScriptFileEmpty,
  kTextScriptColumnCount,       // the number of columns
  kTextScriptRowCountMissing,
  kTextScriptRowCount,          // the most rows
  kTextScriptColumnHeader,      // column (twice: its number is its header)
  kTextScriptCodeHeader,
  kTextScriptActionWithoutCode, // row
  kTextScriptTextAfterGrid,
  kTextScriptNamesNoCodePage,   // the code pages' numbers
  kTextScriptFileNotText,       // the code pages' numbers
  kRunTextEnd,                  // one past the last
};
// Makes `texts` the current language (the language step does this first when it applies one);
// `rightToLeft` when the language is written right to left.
void SetCurrentLanguage(TextList texts, bool rightToLeft = false);
