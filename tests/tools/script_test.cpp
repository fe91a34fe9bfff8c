// Scripts as data: the grid's line commands, reading codes, the check before a run, and script
// files written and read back, damaged files refused whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/encoded.h"
#include "common/scratch.h"
#include "engine/text_list.h"
#include "parameters/table/effect_table.h"
#include "platform/text/text_decoding.h"
#include "tools/model/script.h"

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

// A script of two effects and two commands, one named in Japanese.
TScript Sample() {
  TScript s;
  s.SetRow(1, {"Pencil sketch 2 (b&w)", "120", "40", "", "", "", "1"});
  s.SetRow(2, {"Resize left image", "640", "480", "", "", "", "101"});
  s.SetRow(3, {"ペン画 2", "1", "2", "3", "4", "5", "21"});
  s.SetRow(4, {"Swap left and right images", "", "", "", "", "", "110"});
  return s;
}

// A file's text from its lines, joined by `end`.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string out;
  for (const std::string& l : lines) out += l + end;
  return out;
}

// The smallest script file: 2 rows, so 2 + 14 lines, cells column by column.
std::vector<std::string> TinyFile() {
  return {"7", "2", "Action", "Pencil sketch 1", "1", "10", "2", "", "3", "", "4", "", "5", "", "", "0"};
}
}  // namespace

TEST(Script, NewScriptHasTheHeaderAndFiftyEmptyRows) {
  TScript s;
  EXPECT_EQ(s.RowCount(), 50);
  EXPECT_EQ(s.Row(0), (TScriptRow{"Action", "1", "2", "3", "4", "5", ""}));
  for (int r = 1; r < 50; ++r) EXPECT_EQ(s.Row(r), TScriptRow{});
}

TEST(Script, DeleteAndInsertLineMoveTheRowsBelow) {
  TScript s = Sample();
  s.DeleteLine(2);
  EXPECT_EQ(s.RowCount(), 50);
  EXPECT_EQ(s.Cell(6, 1), "1");
  EXPECT_EQ(s.Cell(6, 2), "21");
  EXPECT_EQ(s.Cell(6, 3), "110");
  EXPECT_EQ(s.Row(49), TScriptRow{});
  s.InsertLine(2);
  EXPECT_EQ(s.RowCount(), 51);
  EXPECT_EQ(s.Row(2), TScriptRow{});
  EXPECT_EQ(s.Cell(6, 3), "21");
  // The header never moves.
  s.DeleteLine(0);
  s.InsertLine(0);
  EXPECT_EQ(s.Cell(0, 0), "Action");
  s.Clear();
  EXPECT_EQ(s.RowCount(), 51);
  EXPECT_EQ(s.Cell(0, 0), "Action");
  EXPECT_EQ(s.Row(1), TScriptRow{});
}

TEST(Script, CodesAndValuesAsARunReadsThem) {
  struct Row {
    const char* text;
    std::optional<int> number;
  } rows[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4}, {"", std::nullopt}, {"1.5", std::nullopt},
              {"abc", std::nullopt}, {"99999999999", std::nullopt}, {"-", std::nullopt}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ScriptNumber(r.text), r.number);
    EXPECT_EQ(ScriptValue(r.text), r.number.value_or(0));
  }
  // Only effects and commands are steps.
  const std::pair<int, ScriptStepKind> kinds[] = {
      {0, ScriptStepKind::Effect},    {29, ScriptStepKind::Effect},  {101, ScriptStepKind::Command},
      {113, ScriptStepKind::Command}, {-1, ScriptStepKind::None},    {30, ScriptStepKind::None},
      {100, ScriptStepKind::None},    {114, ScriptStepKind::None},   {999, ScriptStepKind::None}};
  for (const auto& [code, kind] : kinds) EXPECT_EQ(StepKind(code), kind) << code;
}

// Before a run: the first row that cannot run is named.
TEST(Script, CheckNamesTheFirstRowThatCannotRun) {
  struct Row {
    const char* code;
    const char* problem;  // nullptr: runs
  } rows[] = {{"0", nullptr},
              {"113", nullptr},
              {"30", "row 2: 30 is no action's code"},
              {"-1", "row 2: -1 is no action's code"},
              {"100", "row 2: 100 is no action's code"},
              {"999", "row 2: 999 is no action's code"},
              {"x", "row 2: its code is not a whole number"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    TScript s;
    s.SetRow(1, {"A", "", "", "", "", "", "1"});
    s.SetRow(2, {"B", "", "", "", "", "", r.code});
    s.SetRow(3, {"C", "", "", "", "", "", "x"});  // never reached when row 2 is wrong
    const std::optional<std::string> problem = CheckScript(s);
    ASSERT_TRUE(problem.has_value());
    if (r.problem) {
      EXPECT_EQ(problem->rfind(r.problem, 0), 0u) << *problem;
    } else {
      EXPECT_EQ(problem->rfind("row 3:", 0), 0u) << *problem;
    }
  }
  EXPECT_FALSE(CheckScript(Sample()).has_value());
}

TEST(ScriptFile, RoundTripKeepsEveryCell) {
  const TScript s = Sample();
  const std::string text = FormatScriptFile(s);
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 352u);
  EXPECT_EQ(lines[0], "7");
  EXPECT_EQ(lines[1], "50");
  TScriptRead back = ParseScriptFile(text);
  ASSERT_TRUE(back.script.has_value()) << back.problem;
  EXPECT_EQ(*back.script, s);

  TScript longer = s;
  longer.InsertLine(2);
  const std::vector<std::string> more = Lines(FormatScriptFile(longer));
  EXPECT_EQ(more.size(), 2u + 7u * 51u);
  EXPECT_EQ(more[1], "51");
  EXPECT_EQ(*ParseScriptFile(FormatScriptFile(longer)).script, longer);
}

// Cells run column by column: the action texts of every row, then every row's P0, and so on.
TEST(ScriptFile, CellsAreWrittenColumnByColumn) {
  TScript s({{"Action", "1", "2", "3", "4", "5", ""}, {"Pencil sketch 1", "10", "", "", "", "", "0"}});
  EXPECT_EQ(FormatScriptFile(s), Join(TinyFile()));
  TScriptRead read = ParseScriptFile(Join(TinyFile()));
  ASSERT_TRUE(read.script.has_value()) << read.problem;
  EXPECT_EQ(*read.script, s);
}

// Line ends LF, Windows-1252 text, a byte-order mark and a file cut after its last code all read.
TEST(ScriptFile, ReadsOlderAndForeignForms) {
  std::vector<std::string> lines = TinyFile();
  lines[3] = "Esbo\xE7o a l\xE1pis 1";  // Windows-1252: c cedilla and a acute
  struct Row {
    std::string bytes;
    std::string action;
  } rows[] = {
      {Join(TinyFile(), "\n"), "Pencil sketch 1"},
      {Join(lines), "Esboço a lápis 1"},
      {"\xEF\xBB\xBF" + Join(TinyFile()), "Pencil sketch 1"},
  };
  for (const Row& r : rows) {
    TScriptRead read = ParseScriptFile(r.bytes);
    ASSERT_TRUE(read.script.has_value()) << read.problem;
    EXPECT_EQ(read.script->Cell(0, 1), r.action);
    EXPECT_EQ(read.script->Cell(1, 1), "10");
    EXPECT_EQ(read.script->Cell(6, 1), "0");
  }
  // Missing lines at the very end read as empty cells: a 3-row file without its last code.
  TScript three({{"Action", "1", "2", "3", "4", "5", ""},
                  {"Pencil sketch 2 (b&w)", "", "", "", "", "", "1"},
                  {"", "", "", "", "", "", ""}});
  std::vector<std::string> cut = Lines(FormatScriptFile(three));
  cut.pop_back();
  TScriptRead read = ParseScriptFile(Join(cut));
  ASSERT_TRUE(read.script.has_value()) << read.problem;
  EXPECT_EQ(*read.script, three);
}

TEST(ScriptFile, DamagedFilesAreRefusedWithTheLineAndTheProblem) {
  // TinyFile with lines changed: 3 is row 1's action, 5 and 7 its P0 and P1, 15 its code.
  auto with = [](std::initializer_list<std::pair<std::size_t, std::string>> changes) {
    std::vector<std::string> lines = TinyFile();
    for (const auto& [index, value] : changes) lines[index] = value;
    return Join(lines);
  };
  std::vector<std::string> noCode = TinyFile();
  noCode.pop_back();  // the file cut before the last code: row 1 keeps its action only
  std::vector<std::string> extra = TinyFile();
  extra.push_back("surplus");
  std::vector<std::string> first52 = Lines(FormatScriptFile(Sample()));
  first52.resize(52);  // the action names only
  // A cell of 200000 characters is quoted by its first 39 and "…", whole characters.
  const std::string x39(39, 'x');
  std::string zhe39;
  for (int i = 0; i < 39; ++i) zhe39 += "ж";
  std::string zhe200000;
  for (int i = 0; i < 200000; ++i) zhe200000 += "ж";
  struct Row {
    std::string bytes;
    int line;
    std::string problem;
  } rows[] = {
      {"", 0, "empty"},
      {with({{0, "6"}}), 1, "number of columns, 7"},
      {with({{0, "seven"}}), 1, "number of columns"},
      {"7\r\n", 2, "number of rows is missing"},
      {with({{1, "1"}}), 2, "from 2 to 10000"},
      {with({{1, "10001"}}), 2, "from 2 to 10000"},
      {with({{1, "x"}}), 2, "from 2 to 10000"},
      {with({{4, "2"}}), 5, "header of column 1 should read \"1\""},  // a lost line shifts the header cells
      {with({{14, "x"}}), 15, "hidden code column"},
      {with({{15, ""}}), 16, "row 1 has an action but no code"},
      {with({{15, "30"}}), 16, "row 1: 30 is no action's code"},
      {with({{15, "-2"}}), 16, "row 1: -2 is no action's code"},
      // A code no action has is told at its own line, not as a name that does not match it.
      {with({{15, "100"}}), 16, "row 1: 100 is no action's code"},
      {with({{15, "999"}}), 16, "row 1: 999 is no action's code"},
      {with({{15, "one"}}), 16, "not a whole number"},
      {Join(extra), 17, "after the last cell"},
      // The action shown must be what the code runs, in one of the languages.
      {with({{3, "Nothing at all"}}), 4, "row 1: \"Nothing at all\" is not the name of the action of code 0"},
      {with({{3, "Pencil sketch 2 (b&w)"}}), 4, "not the name of the action of code 0"},
      {with({{3, ""}}), 4, "not the name of the action of code 0"},
      {with({{3, std::string(200000, 'x')}}), 4, "row 1: \"" + x39 + "…\" is not the name"},
      // Values the run reads as numbers: an effect row's filled cells, a resize row's size.
      {with({{5, "abc"}}), 6, "row 1: \"abc\" in column 1 is not a whole number"},
      {with({{7, "1.5"}}), 8, "\"1.5\" in column 2 is not a whole number"},
      {with({{5, zhe200000}}), 6, "row 1: \"" + zhe39 + "…\" in column 1"},
      {with({{3, "Resize right image"}, {5, "640"}, {15, "109"}}), 8, "\"\" in column 2 is not a whole number"},
      // Cut short: the file ends before a cell that may not be empty.
      {Join(noCode), 15, "the file ends here; a script of 2 rows has 16 lines"},
      {Join(first52), 52, "the file ends here; a script of 50 rows has 352 lines"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.problem);
    const TScriptRead read = ParseScriptFile(r.bytes);
    EXPECT_FALSE(read.script.has_value());
    EXPECT_EQ(read.line, r.line);
    EXPECT_NE(read.problem.find(r.problem), std::string::npos) << read.problem;
    const std::string message = ScriptFileMessage("/x/bad.ats", read);
    EXPECT_NE(message.find("/x/bad.ats"), std::string::npos);
    if (r.line) {
      EXPECT_NE(message.find("line " + std::to_string(r.line)), std::string::npos);
    }
    // A message box of a sensible width, whatever the file holds.
    EXPECT_LT(message.size(), 400u);
    // In the user's language, every one of them.
    SetCurrentLanguage(TextList::Builtin("lang/Japanese.txt"));
    const TScriptRead japanese = ParseScriptFile(r.bytes);
    SetCurrentLanguage(EnglishText());
    EXPECT_EQ(japanese.line, read.line);
    EXPECT_FALSE(japanese.problem.empty());
    EXPECT_NE(japanese.problem, read.problem);
  }
}

namespace {
// The Windows code page that an older desktop of each language wrote script files in.
const std::pair<const char*, int> kDesktopCodePages[] = {
    {"Afrikaans", 1252}, {"Arabic", 1256},  {"Chinese", 936},    {"Czech", 1250},    {"Danish", 1252},
    {"Dutch", 1252},     {"English", 1252}, {"Finnish", 1252},   {"French", 1252},   {"German", 1252},
    {"Greek", 1253},     {"Hangul", 949},   {"Hungarian", 1250}, {"Italian", 1252},  {"Japanese", 932},
    {"Latvian", 1257},   {"Polish", 1250},  {"Portuguese", 1252}, {"Romanian", 1250}, {"Russian", 1251},
    {"Serbian", 1250},   {"Slovenian", 1250}, {"Spanish", 1252}, {"Swedish", 1252},  {"Turkish", 1254}};

// UTF-8 text in a Windows code page, as an older desktop wrote it.
std::string InCodePage(const std::string& utf8, int codePage) { return Encoded(utf8, "CP" + std::to_string(codePage)); }

// Romanian's s and t with a comma below as Windows-1250 holds them, with a cedilla.
std::string WithCedillas(std::string text) {
  const std::pair<std::string, std::string> letters[] = {{"Ș", "Ş"}, {"ș", "ş"}, {"Ț", "Ţ"}, {"ț", "ţ"}};
  for (const auto& [comma, cedilla] : letters)
    for (std::size_t at; (at = text.find(comma)) != std::string::npos;) text.replace(at, comma.size(), cedilla);
  return text;
}

// Each table's "Action" header and its names of the thirty effects (as the effect list shows
// them, padding and all) and of the commands, with values a run reads, blanks around them
// included.
TScript EveryAction(const TextList& table) {
  const TextLookup text = [&table](int id) { return table.Text(id); };
  TScript s(table.Text(226));
  int row = 1;
  for (int effect = 0; effect < kEffectCount; ++effect)
    s.SetRow(row++, {EffectListItemText(EffectItem(effect), text), " 7 ", "", "-3", "", "", std::to_string(effect)});
  for (const TScriptCommand& c : ScriptCommands())
    s.SetRow(row++, {table.Text(c.text), "64", "48", "", "", "", std::to_string(c.code)});
  return s;
}
}  // namespace

// A script saved in any language loads in every other, and so does one that an older desktop of
// that language wrote in its code page, names and header read right.
TEST(ScriptFile, ScriptsSavedInEveryLanguageLoad) {
  ASSERT_EQ(EveryLanguageText().size(), std::size(kDesktopCodePages));
  for (const auto& [language, codePage] : kDesktopCodePages) {
    SCOPED_TRACE(language);
    const TextList table = TextList::Builtin(std::string("lang/") + language + ".txt");
    ASSERT_GT(table.Count(), 0);
    const TScript s = EveryAction(table);
    const std::string file = FormatScriptFile(s);
    const TScriptRead read = ParseScriptFile(file);
    ASSERT_TRUE(read.script.has_value()) << read.line << ": " << read.problem;
    EXPECT_EQ(*read.script, s);

    const std::string older = std::string(language) == "Romanian" ? WithCedillas(file) : file;
    const TScriptRead fromOlder = ParseScriptFile(InCodePage(older, codePage));
    ASSERT_TRUE(fromOlder.script.has_value()) << fromOlder.line << ": " << fromOlder.problem;
    EXPECT_EQ(*fromOlder.script, *ParseScriptFile(older).script);
  }
}

// Scripts the program saved in Russian, Greek, Arabic and Japanese, and the same files in their
// desktops' code pages: each loads as its UTF-8 original.
TEST(ScriptFile, FilesInOlderCodePagesLoadAsTheirOriginals) {
  const std::filesystem::path folder = ATELVION_SCRIPT_FIXTURES;
  for (const char* language : {"russian", "greek", "arabic", "japanese"}) {
    SCOPED_TRACE(language);
    const TScriptRead original = ReadScriptFile((folder / (std::string(language) + ".ats")).string());
    ASSERT_TRUE(original.script.has_value()) << original.problem;
    std::filesystem::path older;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().stem().string().starts_with(std::string(language) + "-")) older = entry.path();
    ASSERT_FALSE(older.empty());
    std::ifstream in(older, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(IsUtf8(bytes));
    const TScriptRead read = ParseScriptFile(bytes);
    ASSERT_TRUE(read.script.has_value()) << read.line << ": " << read.problem;
    EXPECT_EQ(*read.script, *original.script);
  }
}

// Where the names read alike in several code pages (Hungarian's á is Windows-1250's and 1252's),
// the one in which the header names the action column in a language is taken.
TEST(ScriptFile, OfCodePagesThatReadTheNamesTheHeaderChooses) {
  TScript s("Művelet");
  s.SetRow(1, {"Ceruzavázlat 1", "", "", "", "", "", "0"});
  const TScriptRead read = ParseScriptFile(InCodePage(FormatScriptFile(s), 1250));
  ASSERT_TRUE(read.script.has_value()) << read.problem;
  EXPECT_EQ(*read.script, s);
}

// A file that is not UTF-8 and whose names no code page reads as its actions' is refused at the
// furthest line a code page reads the names to; one whose names fit is refused for what else is
// wrong, as a UTF-8 file would be.
TEST(ScriptFile, FilesThatNoCodePageFitsAreRefused) {
  const TextList russian = TextList::Builtin("lang/Russian.txt");
  const TScript s = EveryAction(russian);
  auto file = [&s](int row, const std::string& name, int column = 0) {
    TScript changed = s;
    changed.SetCell(column, row, name);
    return FormatScriptFile(changed);
  };
  const std::string never = "the file is not UTF-8, and its action names match no language in any of the Windows "
                            "code pages 932, 936, 949, 1250, 1251, 1252, 1253, 1254, 1256, 1257";
  struct Row {
    const char* what;
    std::string bytes;
    int line;
    std::string problem;
  } rows[] = {
      // KOI8-R, a Cyrillic code page of no Windows desktop.
      {"KOI8-R", Encoded(FormatScriptFile(s), "KOI8-R"), 4, never},
      // Windows-1251 with one name that is no action's: the code page reads the names to it.
      {"a name in no language", InCodePage(file(12, "Карандашный рисунок 99"), 1251), 3 + 12, never},
      {"a value that is no number", InCodePage(file(3, "1.5", 1), 1251), 3 + 50 + 3, "\"1.5\" in column 1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_FALSE(IsUtf8(r.bytes));
    const TScriptRead read = ParseScriptFile(r.bytes);
    EXPECT_FALSE(read.script.has_value());
    EXPECT_EQ(read.line, r.line);
    EXPECT_NE(read.problem.find(r.problem), std::string::npos) << read.problem;
  }
}

// Saved again as UTF-16 by an editor, which puts a byte-order mark before it, a script loads as
// its UTF-8 original did, little or big endian, its names in English or in Japanese; a character
// beyond the 16-bit range (a surrogate pair) included.
TEST(ScriptFile, Utf16WithItsMarkLoads) {
  for (const char* language : {"English", "Japanese"}) {
    TScript s = EveryAction(TextList::Builtin(std::string("lang/") + language + ".txt"));
    s.SetCell(5, kEffectCount + int(ScriptCommands().size()), "\U0001F3A8");  // a command's cell no run reads
    const std::string file = FormatScriptFile(s);
    for (const auto& [encoding, mark] : {std::pair{"UTF-16LE", kUtf16LeMark}, std::pair{"UTF-16BE", kUtf16BeMark}}) {
      SCOPED_TRACE(std::string(language) + ", " + encoding);
      const TScriptRead read = ParseScriptFile(mark + Encoded(file, encoding));
      ASSERT_TRUE(read.script.has_value()) << read.line << ": " << read.problem;
      EXPECT_EQ(*read.script, s);
    }
  }
  // A mark and nothing after it is an empty file, as a UTF-8 mark alone is.
  for (const std::string& mark : {kUtf16LeMark, kUtf16BeMark, std::string("\xEF\xBB\xBF")}) {
    const TScriptRead read = ParseScriptFile(mark);
    EXPECT_FALSE(read.script.has_value());
    EXPECT_EQ(read.problem, "the file is empty");
  }
}

// A file that is no text in an encoding the reader takes (UTF-16 without its mark, UTF-16 broken
// after its mark, binary junk) is refused as a whole, the message naming the encodings a script
// is read in, not a line it could not make sense of; in the user's language.
TEST(ScriptFile, FilesInNoEncodingItReadsAreRefusedNamingTheEncodings) {
  const std::string file = FormatScriptFile(Sample());
  const std::string le = Encoded(file, "UTF-16LE"), be = Encoded(file, "UTF-16BE");
  const std::string head = Encoded("7\r\n2\r\nAction\r\n", "UTF-16LE");
  std::string junk;
  for (std::uint32_t seed = 1969; junk.size() < 4096;) junk += char((seed = seed * 134775813u + 1) >> 24);
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"UTF-16 little endian without its mark", le},
      {"UTF-16 big endian without its mark", be},
      {"an odd byte count", kUtf16LeMark + le + "7"},
      {"a lone high surrogate", kUtf16LeMark + head + "\x3D\xD8" + Encoded("A\r\n", "UTF-16LE")},
      {"a lone low surrogate", kUtf16BeMark + Encoded("7\r\n", "UTF-16BE") + "\xDC\x00"},
      {"a high surrogate at the end", kUtf16LeMark + head + "\x3D\xD8"},
      {"binary junk", junk},
      {"binary junk after a UTF-8 mark", "\xEF\xBB\xBF" + junk},
  };
  const std::string encodings = "the file is not text in an encoding scripts are read in: UTF-8, UTF-16 with a "
                                "byte-order mark, or the Windows code pages 932, 936, 949, 1250, 1251, 1252, 1253, "
                                "1254, 1256, 1257";
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const TScriptRead read = ParseScriptFile(f.bytes);
    EXPECT_FALSE(read.script.has_value());
    EXPECT_EQ(read.line, 0);
    EXPECT_EQ(read.problem, encodings);
    EXPECT_EQ(ScriptFileMessage("/x/saved.ats", read),
              "The script file /x/saved.ats could not be loaded (" + encodings + "). The script was not changed.");
    SetCurrentLanguage(TextList::Builtin("lang/Japanese.txt"));
    const TScriptRead japanese = ParseScriptFile(f.bytes);
    SetCurrentLanguage(EnglishText());
    EXPECT_EQ(japanese.line, 0);
    EXPECT_NE(japanese.problem.find("UTF-16"), std::string::npos) << japanese.problem;
    EXPECT_NE(japanese.problem, read.problem);
  }
}

TEST(ScriptFile, FilesOnDisk) {
  const std::filesystem::path dir = ScratchPath("script_file_test");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "two.ats").string();
  std::string error;
  ASSERT_TRUE(WriteScriptFile(path, Sample(), error)) << error;
  TScriptRead read = ReadScriptFile(path);
  ASSERT_TRUE(read.script.has_value()) << read.problem;
  EXPECT_EQ(*read.script, Sample());
  // A folder is no script file; a missing folder cannot take one.
  EXPECT_FALSE(ReadScriptFile(dir.string()).script.has_value());
  EXPECT_FALSE(ReadScriptFile((dir / "none.ats").string()).script.has_value());
  EXPECT_FALSE(WriteScriptFile((dir / "no" / "such.ats").string(), Sample(), error));
  EXPECT_NE(error.find("such.ats"), std::string::npos);
  std::filesystem::remove_all(dir);
}
