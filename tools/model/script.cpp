#include "tools/model/script.h"

#include <cstdint>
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

std::string RowName(int row) { return "row " + std::to_string(row); }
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
  if (code < 100) return ScriptStepKind::Effect;
  if (code >= kScriptResizeLeft && code <= kScriptKeepBackground) return ScriptStepKind::Command;
  return ScriptStepKind::Idle;
}

ScriptStepKind RowStepKind(const TScript& script, int row) {
  const std::string& code = script.Cell(kScriptCodeColumn, row);
  if (code.empty()) return ScriptStepKind::None;
  return StepKind(ScriptValue(code));
}

std::optional<std::string> CodeProblem(std::string_view code, int row) {
  if (code.empty()) return std::nullopt;
  const std::optional<int> n = ScriptNumber(code);
  if (!n) return CurrentTextWith(kTextCodeNotANumber, {std::to_string(row)});
  if (*n < 0 || (*n >= 30 && *n < 100)) return CurrentTextWith(kTextCodeNamesNoEffect, {std::to_string(row), std::to_string(*n)});
  return std::nullopt;
}

std::optional<std::string> CheckScript(const TScript& script) {
  for (int row = 1; row < script.RowCount(); ++row)
    if (std::optional<std::string> problem = CodeProblem(script.Cell(kScriptCodeColumn, row), row)) return problem;
  return std::nullopt;
}

int ScriptCommandText(int code) {
  switch (code) {
    case kScriptResizeLeft: return 219;
    case kScriptAutoContrast: return 17;
    case kScriptRotateLeft: return 11;
    case kScriptRotateRight: return 10;
    case kScriptStoreLeft: return 213;
    case kScriptStoreRight: return 214;
    case kScriptRetrieveLeft: return 215;
    case kScriptRetrieveRight: return 216;
    case kScriptResizeRight: return 220;
    case kScriptSwap: return 217;
    case kScriptRestoreSource: return 218;
    case kScriptInvert: return 236;
    case kScriptKeepBackground: return 241;
    default: return -1;
  }
}

bool NamesAction(std::string_view name, int code) {
  if (StepKind(code) == ScriptStepKind::Effect) return code >= 0 && code < kEffectCount && NamesEffect(name, code);
  const int text = ScriptCommandText(code);
  if (text < 0) return false;
  return NamedInAnyLanguage(name, [text](const TextList& table) { return table.Text(text); });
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
  return CurrentTextWith(kTextScriptValueNotANumber, {std::to_string(row), value, std::to_string(column)});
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

TScriptRead ParseScriptFile(std::string_view bytes) {
  TScriptRead r;
  const std::vector<std::string> lines = SplitLines(DecodeText(bytes));
  auto fail = [&r](int line, std::string problem) {
    r.line = line;
    r.problem = std::move(problem);
    return r;
  };
  if (lines.empty()) return fail(0, "the file is empty");
  if (ScriptNumber(lines[0]) != kScriptColumns)
    return fail(1, "the first line should give the number of columns, 7");
  if (lines.size() < 2) return fail(2, "the number of rows is missing");
  const std::optional<int> rows = ScriptNumber(lines[1]);
  if (!rows || *rows < 2 || *rows > kScriptMaxRows)
    return fail(2, "the second line should give the number of rows, from 2 to " + std::to_string(kScriptMaxRows));

  // Cells missing at the end read as empty; text beyond the last cell means the counts are wrong.
  const std::size_t cellCount = std::size_t(kScriptColumns) * std::size_t(*rows);
  for (std::size_t k = 2 + cellCount; k < lines.size(); ++k)
    if (!lines[k].empty()) return fail(int(k) + 1, "text after the last cell of the grid");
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
      return failAt(lineOf(column, 0), "the header of column " + std::to_string(column) + " should read \"" +
                                           std::to_string(column) + "\"");
  if (!grid[0][kScriptCodeColumn].empty())
    return failAt(lineOf(kScriptCodeColumn, 0), "the header of the hidden code column should be empty");
  // The rows' problems; the one the file reaches first is told.
  std::optional<std::pair<int, std::string>> first;
  auto problemAt = [&first](int line, std::string problem) {
    if (!first || line < first->first) first.emplace(line, std::move(problem));
  };
  for (int row = 1; row < *rows; ++row) {
    const TScriptRow& cells = grid[std::size_t(row)];
    const std::string& code = cells[kScriptCodeColumn];
    if (std::optional<std::string> problem = CodeProblem(code, row)) {
      problemAt(lineOf(kScriptCodeColumn, row), *problem);
    } else if (!cells[0].empty() && code.empty()) {
      // A file cut short loses its codes first.
      problemAt(lineOf(kScriptCodeColumn, row), RowName(row) + " has an action but no code");
    } else if (!code.empty()) {
      // The grid shows the action's name and the run does what the hidden code says: the two
      // must agree.
      if (!NamesAction(cells[0], ScriptValue(code)))
        problemAt(lineOf(0, row), CurrentTextWith(kTextScriptActionNotNamed, {std::to_string(row), cells[0], code}));
      for (int column = 1; column <= 5; ++column)
        if (std::optional<std::string> problem = ValueProblem(cells, column, row)) {
          problemAt(lineOf(column, row), *problem);
          break;
        }
    }
  }
  if (first) return failAt(first->first, std::move(first->second));
  r.script = TScript(std::move(grid));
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
