#include "tools/model/script.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/text/text_decoding.h"

namespace {
// Far above the largest script a user writes (10000 rows of seven cells), small enough to read
// whole.
constexpr std::uint64_t kMaxScriptFileBytes = std::uint64_t(16) << 20;

TScriptRow EmptyRow() { return TScriptRow{}; }

TScriptRow HeaderRow(std::string action) { return {std::move(action), "1", "2", "3", "4", "5", ""}; }

constexpr TScriptCommand kCommands[] = {
    {kScriptStoreLeft, 213, "Storeleftpanelimage1"},
    {kScriptStoreRight, 214, "Storerightpanelimage1"},
    {kScriptRetrieveLeft, 215, "Retrievestoredimagetoleftpanel1"},
    {kScriptRetrieveRight, 216, "Retrievestoredimagetorightpanel1"},
    {kScriptSwap, 217, "Swapleftandrightimages1"},
    {kScriptRestoreSource, 218, "Restoresourceimage1"},
    {kScriptResizeLeft, 219, "Resizesourceimage1"},
    {kScriptResizeRight, 220, "Resizerightpanelimage1"},
    {kScriptAutoContrast, 17, "Automaticcontrast1"},
    {kScriptInvert, 236, "Invertcolors1"},
    {kScriptKeepBackground, 241, "NoBlankDest"},
    // The main window's rotations.
    {kScriptRotateLeft, 11, nullptr},
    {kScriptRotateRight, 10, nullptr},
};

// Romanian's s and t with a comma below as the same letters with a cedilla (U+0218..U+021B to
// U+015E, U+015F, U+0162, U+0163), the form Windows-1250 holds.
std::string WithCedillas(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\xC8') continue;
    const unsigned char second = static_cast<unsigned char>(out[i + 1]);
    if (second < 0x98 || second > 0x9B) continue;
    static constexpr char kCedilla[4][2] = {{'\xC5', '\x9E'}, {'\xC5', '\x9F'}, {'\xC5', '\xA2'}, {'\xC5', '\xA3'}};
    out[i] = kCedilla[second - 0x98][0];
    out[i + 1] = kCedilla[second - 0x98][1];
  }
  return out;
}

// True when `name` is what `nameIn` calls the thing in one of the languages.
bool NamedAsIn(std::string_view name, const std::function<std::string(const TextList&)>& nameIn) {
  return NamedInAnyLanguage(WithCedillas(name), [&nameIn](const TextList& table) { return WithCedillas(nameIn(table)); });
}
}  // namespace

TScript::TScript(std::string action) : rows_(std::size_t(kScriptRows), EmptyRow()) {
  rows_[0] = HeaderRow(std::move(action));
}

void TScript::SetCell(int column, int row, std::string text) {
  rows_.at(std::size_t(row)).at(std::size_t(column)) = std::move(text);
}

void TScript::SetRow(int row, TScriptRow cells) { rows_.at(std::size_t(row)) = std::move(cells); }

void TScript::Clear() {
  for (std::size_t r = 1; r < rows_.size(); ++r) rows_[r] = EmptyRow();
}

TScript::TScript(std::vector<TScriptRow> rows) : rows_(std::move(rows)) {}

void TScript::DeleteLine(int row) {
  if (row < 1 || row >= RowCount()) return;
  rows_.erase(rows_.begin() + row);
  rows_.push_back(EmptyRow());
}

void TScript::InsertLine(int row) {
  if (row < 1 || row > RowCount()) return;
  rows_.insert(rows_.begin() + row, EmptyRow());
}

std::optional<int> ScriptNumber(std::string_view text) { return ParseWholeNumber(text); }

ScriptStepKind StepKind(int code) {
  if (code >= 0 && code < kEffectCount) return ScriptStepKind::Effect;
  if (code >= kScriptResizeLeft && code <= kScriptKeepBackground) return ScriptStepKind::Command;
  return ScriptStepKind::None;
}

std::optional<std::string> CodeProblem(std::string_view code, int row) {
  if (code.empty()) return std::nullopt;
  const std::optional<int> n = ScriptNumber(code);
  if (!n) return CurrentTextWith(kTextCodeNotANumber, {std::to_string(row)});
  if (StepKind(*n) == ScriptStepKind::None) return CurrentTextWith(kTextCodeOfNoAction, {std::to_string(row), std::to_string(*n)});
  return std::nullopt;
}

std::optional<std::string> CheckScript(const TScript& script) {
  for (int row = 1; row < script.RowCount(); ++row)
    if (std::optional<std::string> problem = CodeProblem(script.Cell(kScriptCodeColumn, row), row)) return problem;
  return std::nullopt;
}

std::span<const TScriptCommand> ScriptCommands() { return kCommands; }

const TScriptCommand* FindScriptCommand(int code) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [code](const TScriptCommand& c) { return c.code == code; });
  return found == std::end(kCommands) ? nullptr : found;
}

bool NamesAction(std::string_view name, int code) {
  if (StepKind(code) == ScriptStepKind::Effect)
    return NamedAsIn(name, [code](const TextList& table) {
      return EffectName(code, [&table](int id) { return table.Text(id); });
    });
  const TScriptCommand* command = FindScriptCommand(code);
  return command && NamedAsIn(name, [text = command->text](const TextList& table) { return table.Text(text); });
}

std::optional<std::string> ValueProblem(const TScriptRow& cells, int column, int row) {
  const std::string& code = cells[kScriptCodeColumn];
  if (code.empty() || column < 1 || column > 5) return std::nullopt;
  const int n = ScriptValue(code);
  const bool effect = StepKind(n) == ScriptStepKind::Effect;
  const bool size = (n == kScriptResizeLeft || n == kScriptResizeRight) && column <= 2;
  const std::string& value = cells[std::size_t(column)];
  if (!(effect && !value.empty()) && !size) return std::nullopt;
  if (ScriptNumber(value)) return std::nullopt;
  return CurrentTextWith(kTextScriptValueNotANumber, {std::to_string(row), QuotedCell(value), std::to_string(column)});
}

std::string QuotedCell(std::string_view text) {
  std::size_t at = 0, characters = 0, cut = 0;
  while (at < text.size()) {
    if (characters == kQuotedCellLength - 1) cut = at;
    if (++characters > kQuotedCellLength) return std::string(text.substr(0, cut)) + "\u2026";
    at += std::max<std::size_t>(Utf8SequenceLength(text, at), 1);
  }
  return std::string(text);
}

std::string FormatScriptFile(const TScript& script) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += AsOneLine(text);
    out += "\r\n";
  };
  line(std::to_string(kScriptColumns));
  line(std::to_string(script.RowCount()));
  for (int column = 0; column < kScriptColumns; ++column)
    for (int row = 0; row < script.RowCount(); ++row) line(script.Cell(column, row));
  return out;
}

namespace {
// A file's lines, parsed and checked. `namesFit` is false when the file is refused for an
// action's name that is no name of its row's action: read in another code page, it may be one.
struct TParsedLines {
  TScriptRead read;
  bool namesFit = true;
};

TParsedLines ParseLines(const std::vector<std::string>& lines) {
  TParsedLines parsed;
  auto fail = [&parsed](int line, std::string problem) {
    parsed.read.line = line;
    parsed.read.problem = std::move(problem);
    return parsed;
  };
  if (lines.empty()) return fail(0, CurrentText(kTextScriptFileEmpty));
  if (ScriptNumber(lines[0]) != kScriptColumns)
    return fail(1, CurrentTextWith(kTextScriptColumnCount, {std::to_string(kScriptColumns)}));
  if (lines.size() < 2) return fail(2, CurrentText(kTextScriptRowCountMissing));
  const std::optional<int> rows = ScriptNumber(lines[1]);
  if (!rows || *rows < 2 || *rows > kScriptMaxRows)
    return fail(2, CurrentTextWith(kTextScriptRowCount, {std::to_string(kScriptMaxRows)}));

  // Cells missing at the end read as empty; text beyond the last cell means the counts are wrong.
  const std::size_t cellCount = std::size_t(kScriptColumns) * std::size_t(*rows);
  for (std::size_t k = 2 + cellCount; k < lines.size(); ++k)
    if (!lines[k].empty()) return fail(int(k) + 1, CurrentText(kTextScriptTextAfterGrid));
  auto lineOf = [&](int column, int row) { return 3 + column * *rows + row; };
  auto cell = [&](int column, int row) -> std::string {
    const std::size_t k = std::size_t(lineOf(column, row)) - 1;
    return k < lines.size() ? lines[k] : std::string();
  };

  // A cell missing at the end reads as empty; where that is wrong, the file was cut short.
  auto failAt = [&](int line, std::string problem) {
    if (line > int(lines.size()))
      return fail(int(lines.size()), CurrentTextWith(kTextScriptFileEnds, {std::to_string(*rows),
                                                                          std::to_string(2 + cellCount)}));
    return fail(line, std::move(problem));
  };

  std::vector<TScriptRow> grid(static_cast<std::size_t>(*rows));
  for (int row = 0; row < *rows; ++row)
    for (int column = 0; column < kScriptColumns; ++column) grid[std::size_t(row)][std::size_t(column)] = cell(column, row);

  // A lost or extra line shifts every cell after it: the header cells show it first.
  for (int column = 1; column <= 5; ++column)
    if (grid[0][std::size_t(column)] != std::to_string(column))
      return failAt(lineOf(column, 0), CurrentTextWith(kTextScriptColumnHeader, {std::to_string(column)}));
  if (!grid[0][kScriptCodeColumn].empty())
    return failAt(lineOf(kScriptCodeColumn, 0), CurrentText(kTextScriptCodeHeader));
  // The rows' problems; the one the file reaches first is told.
  struct Problem {
    int line;
    std::string text;
    bool name;
  };
  std::optional<Problem> first;
  auto problemAt = [&first](int line, std::string problem, bool name = false) {
    if (!first || line < first->line) first = Problem{line, std::move(problem), name};
  };
  for (int row = 1; row < *rows; ++row) {
    const TScriptRow& cells = grid[std::size_t(row)];
    const std::string& code = cells[kScriptCodeColumn];
    if (std::optional<std::string> problem = CodeProblem(code, row)) {
      problemAt(lineOf(kScriptCodeColumn, row), *problem);
    } else if (!cells[0].empty() && code.empty()) {
      // A file cut short loses its codes first.
      problemAt(lineOf(kScriptCodeColumn, row), CurrentTextWith(kTextScriptActionWithoutCode, {std::to_string(row)}));
    } else if (!code.empty()) {
      // The grid shows the action's name and the run does what the hidden code says: the two
      // must agree.
      if (!NamesAction(cells[0], ScriptValue(code)))
        problemAt(lineOf(0, row), CurrentTextWith(kTextScriptActionNotNamed, {std::to_string(row), QuotedCell(cells[0]), code}),
                  true);
      for (int column = 1; column <= 5; ++column)
        if (std::optional<std::string> problem = ValueProblem(cells, column, row)) {
          problemAt(lineOf(column, row), *problem);
          break;
        }
    }
  }
  if (first) {
    parsed.namesFit = !first->name || first->line > int(lines.size());
    return failAt(first->line, std::move(first->text));
  }
  parsed.read.script = TScript(std::move(grid));
  return parsed;
}

// True when `header` is what one of the languages calls the action column.
bool NamesActionColumn(std::string_view header) {
  return NamedInAnyLanguage(header, [](const TextList& table) { return table.Text(226); });
}

// The Windows code pages a script may be written in, as a message names them.
std::string CodePageNumbers() {
  std::vector<int> sorted(std::begin(kWindowsCodePages), std::end(kWindowsCodePages));
  std::sort(sorted.begin(), sorted.end());
  std::string pages;
  for (int codePage : sorted) pages += (pages.empty() ? "" : ", ") + std::to_string(codePage);
  return pages;
}

// A file that is no text in any encoding the reader takes: refused as a whole, naming them.
TScriptRead NotText() {
  TScriptRead r;
  r.problem = CurrentTextWith(kTextScriptFileNotText, {CodePageNumbers()});
  return r;
}
}  // namespace

TScriptRead ParseScriptFile(std::string_view bytes) {
  // Saved as UTF-16 by an editor, which marks it so.
  std::string utf16;
  if (std::optional<TUtf16Text> decoded = DecodeMarkedUtf16(bytes)) {
    if (!decoded->sound) return NotText();
    utf16 = std::move(decoded->text);
    bytes = utf16;
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  // UTF-16 without its mark, or no text at all: read a byte at a time, every line would be
  // wrong, the first one first.
  if (HoldsControlCharacters(bytes)) return NotText();
  if (IsUtf8(bytes)) return ParseLines(SplitLines(bytes)).read;
  // Written on an older desktop, in the code page of its language. A file refused for anything
  // but its names reads alike in every code page: the first tells.
  std::optional<TScriptRead> fitting;
  int reached = 0;
  for (int codePage : kWindowsCodePages) {
    const std::optional<std::string> text = DecodeCodePage(bytes, codePage);
    if (!text) continue;
    TParsedLines parsed = ParseLines(SplitLines(*text));
    if (!parsed.namesFit) {
      reached = std::max(reached, parsed.read.line);
    } else if (!parsed.read.script || NamesActionColumn(parsed.read.script->Cell(0, 0))) {
      return std::move(parsed.read);
    } else if (!fitting) {
      fitting = std::move(parsed.read);
    }
  }
  if (fitting) return std::move(*fitting);
  TScriptRead r;
  r.line = reached;
  r.problem = CurrentTextWith(kTextScriptNamesNoCodePage, {CodePageNumbers()});
  return r;
}

TScriptRead ReadScriptFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadFileBytes(path, kMaxScriptFileBytes);
  } catch (const std::exception& e) {
    TScriptRead r;
    r.problem = e.what();
    return r;
  }
  return ParseScriptFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ScriptFileMessage(const std::string& path, const TScriptRead& read) {
  const std::string problem =
      read.line > 0 ? CurrentTextWith(kTextScriptFileLine, {std::to_string(read.line), read.problem}) : read.problem;
  return CurrentTextWith(kTextScriptFileNotLoaded, {path, problem});
}

bool WriteScriptFile(const std::string& path, const TScript& script, std::string& error) {
  const std::string text = FormatScriptFile(script);
  try {
    WriteFileBytes(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const std::exception& e) {
    error = CurrentTextWith(kTextScriptFileNotSaved, {e.what()});
    return false;
  }
  return true;
}
