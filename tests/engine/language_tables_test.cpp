// The built-in language tables as the program carries them: shaped like the English table, and
// holding what the code that builds on their texts relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text_list.h"
#include "resources/embedded.h"

namespace {
struct Table {
  std::string name;
  std::string bytes;
  TextList list;
};

std::vector<Table> Tables() {
  std::vector<Table> tables;
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    const std::string name = f.name;
    if (name.rfind("lang/", 0) != 0) continue;
    std::string bytes(reinterpret_cast<const char*>(f.data), f.size);
    tables.push_back({name, bytes, TextList::Parse(bytes)});
  }
  return tables;
}

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (int k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += std::size_t(n);
  }
  return true;
}

// Full-width, Arabic-Indic and extended Arabic-Indic digits.
bool HasNonAsciiDigit(const std::string& s) {
  auto at = [&s](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (at(i) == 0xEF && at(i + 1) == 0xBC && at(i + 2) >= 0x90 && at(i + 2) <= 0x99) return true;
    if (at(i) == 0xD9 && at(i + 1) >= 0xA0 && at(i + 1) <= 0xA9) return true;
    if (at(i) == 0xDB && at(i + 1) >= 0xB0 && at(i + 1) <= 0xB9) return true;
  }
  return false;
}

int Count(const std::string& s, char c) { return int(std::count(s.begin(), s.end(), c)); }
}  // namespace

TEST(LanguageTables, TwentyFiveTablesShapedLikeTheEnglishOne) {
  const std::vector<Table> tables = Tables();
  ASSERT_EQ(tables.size(), 25u);
  const TextList& english = EnglishText();
  ASSERT_GE(english.Count(), 243);
  // Effect names become parts of file names: ASCII digits and no folder separator.
  const std::vector<int> effectNames = {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97,
                                        98, 99, 100, 101, 102, 103, 104, 105, 106, 199, 206, 230, 237};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    EXPECT_NE(t.bytes.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
    EXPECT_TRUE(ValidUtf8(t.bytes));
    const TextList& l = t.list;
    EXPECT_EQ(l.Count(), english.Count());
    for (int id = 0; id < l.Count(); ++id)
      for (char c : l.Text(id))
        EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20) || c == 0x7F) << "control character in text " << id;
    // Items 5, 6 and 9 of the effect list replace the last character; items 19 and 20 replace
    // these digits.
    EXPECT_EQ(l.Text(82).back(), '1');
    EXPECT_EQ(l.Text(87).back(), '1');
    EXPECT_EQ(Count(l.Text(89), '1'), 1);
    EXPECT_EQ(Count(l.Text(95), '7'), 1);
    for (int id : effectNames) {
      EXPECT_EQ(l.Text(id).find('/'), std::string::npos) << "text " << id;
      EXPECT_FALSE(HasNonAsciiDigit(l.Text(id))) << "text " << id;
    }
    const std::string filter = l.Text(114);
    EXPECT_EQ(filter.substr(filter.size() - 13), "(*.atv)|*.atv");
    EXPECT_EQ(l.Text(40), english.Text(40));
    for (int id = 0; id < english.Count(); ++id) {
      if (english.Text(id).find("Atelvion") != std::string::npos) {
        EXPECT_NE(l.Text(id).find("Atelvion"), std::string::npos) << "text " << id;
      }
    }
  }
}

// Where a name is joined with a number after a blank (a realistic or a coloured frame's, the
// texture's, the second emergence's), the name brings no blank of its own, so that no language
// reads "frame  3"; nor does any text hold two blanks between its words.
TEST(LanguageTables, NoTwoBlanksBetweenWords) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    const LanguageTexts texts(t.list);
    for (const std::string& joined : {texts.RealisticFrameText + " 3", texts.ColoredFrameText + " 3",
                                      texts.TextureText + " 3", t.list.Text(206) + " 2"})
      EXPECT_EQ(joined.find("  "), std::string::npos) << "\"" << joined << "\"";
    for (int id = 0; id < t.list.Count(); ++id) {
      std::string text = t.list.Text(id);
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text.find("  "), std::string::npos) << "text " << id << ": \"" << text << "\"";
    }
  }
}

TEST(LanguageTables, EnglishKeepsItsTrailingBlanks) {
  const TextList& english = EnglishText();
  EXPECT_EQ(english.Text(49), "Color blending ");
  EXPECT_EQ(english.Text(116), "Frame style ");
  EXPECT_EQ(english.Text(126), "Print preview ");
  EXPECT_EQ(english.Text(163), "Simplification (median filter) ");
}

TEST(LanguageTables, DonationAndNoticeTextsAreBuiltIn) {
  for (const char* language : {"English", "French", "Polish", "Italian", "Spanish", "Hungarian", "Japanese", "Hangul"}) {
    SCOPED_TRACE(language);
    const TextList text = TextList::Builtin(std::string("donation/") + language + ".txt");
    EXPECT_GT(text.Count(), 8);
    EXPECT_NE(text.Text(text.Count() - 1).find("Atelvion"), std::string::npos);
  }
  EXPECT_NE(TextList::Builtin("notice/English.txt").Text(0), "");
  EXPECT_NE(TextList::Builtin("notice/French.txt").Text(0), "");
}

TEST(LanguageTables, CurrentLanguageStartsEnglishWithItsMessageStrings) {
  SetCurrentLanguage(EnglishText());
  const LanguageTexts& current = CurrentLanguage();
  EXPECT_EQ(CurrentText(1), "Open a picture");
  EXPECT_EQ(current.OverwriteQuestion, EnglishText().Text(166));
  EXPECT_EQ(current.TextureText, "Texture");
  // A short list: what it lacks reads empty, messages included.
  SetCurrentLanguage(TextList({"only one line"}));
  EXPECT_EQ(CurrentText(0), "only one line");
  EXPECT_EQ(CurrentLanguage().StopProcessQuestion, "");
  SetCurrentLanguage(EnglishText());
}

// The texts the program added (the batch and script runs, the update check, the failure messages):
// in every table, translated, with the placeholders of the English text.
TEST(LanguageTables, RunTextsInEveryTableWithTheirPlaceholders) {
  auto placeholders = [](const std::string& s) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '%' && s[i + 1] >= '1' && s[i + 1] <= '9') found.push_back(s.substr(i, 2));
    std::sort(found.begin(), found.end());
    return found;
  };
  const TextList& english = EnglishText();
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    for (int id = kTextDrawingsWritten; id < kRunTextEnd; ++id) {
      EXPECT_FALSE(t.list.Text(id).empty()) << "text " << id;
      EXPECT_EQ(placeholders(t.list.Text(id)), placeholders(english.Text(id))) << "text " << id;
      if (t.name != "lang/English.txt" && english.Text(id).size() > 12) {
        EXPECT_NE(t.list.Text(id), english.Text(id)) << "text " << id << " is not translated";
      }
    }
  }
  SetCurrentLanguage(TextList::Builtin("lang/German.txt"));
  EXPECT_EQ(CurrentTextWith(kTextScriptStoppedAtRow, {"3", "kein Papier"}), "Das Skript hielt in Zeile 3 an: kein Papier");
  SetCurrentLanguage(EnglishText());
  EXPECT_EQ(CurrentTextWith(kTextCodeOfNoAction, {"2", "30"}),
            "row 2: 30 is no action's code; effects are 0 to 29, commands 101 to 113");
}

// In a language written right to left every value goes in as one isolated piece, a size ("%1 x
// %2") as one piece whole; an empty value and a placeholder without a value stay as they were.
// The other languages take the values in as they are.
TEST(LanguageTables, RightToLeftMessagesIsolateTheirValues) {
  const std::string in = "\xE2\x81\xA8", out = "\xE2\x81\xA9";
  const TextList table({"\xD8\xA8 %1 x %2 \xD8\xAC %3: %4", "%1(%2) %3%", "%1 x"});
  SetCurrentLanguage(table, true);
  EXPECT_EQ(CurrentTextWith(0, {"1200", "800", "/home/a b/c.png", "3"}), "\xD8\xA8 " + in + "1200 x 800" + out +
                                                                          " \xD8\xAC " + in + "/home/a b/c.png" + out +
                                                                          ": " + in + "3" + out);
  EXPECT_EQ(CurrentTextWith(1, {"", "-5"}), "(" + in + "-5" + out + ") %3%");
  EXPECT_EQ(CurrentTextWith(2, {"5"}), in + "5" + out + " x");
  EXPECT_EQ(Isolated("d\xC3\xA9j\xC3\xA0"), in + "d\xC3\xA9j\xC3\xA0" + out);
  EXPECT_EQ(Isolated(""), "");
  SetCurrentLanguage(table);
  EXPECT_EQ(CurrentTextWith(0, {"1200", "800", "/home/a b/c.png", "3"}),
            "\xD8\xA8 1200 x 800 \xD8\xAC /home/a b/c.png: 3");
  EXPECT_EQ(Isolated("/home"), "/home");
  SetCurrentLanguage(EnglishText());
}
