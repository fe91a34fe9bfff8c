/*
 * Maps each row of the effects list to an effect number and builds the row's text from the
 * language texts. It also holds every effect's five default slider values and its caption ids.
 * Header rows 0, 7, 10, 21, 30 and 34 map to 14, as the no-effect row does, and EffectItem skips
 * them so that effect 14 resolves to row 35. EffectName gives an effect its row text with trailing
 * spaces removed. EffectNamed checks a name against that text in every language and returns the
 * lowest effect number that matches.
 */
#include "parameters/table/effect_table.h"

#include "engine/text_list.h"

namespace {
// Indexed by list row; each group starts with a header row holding 14, and the last row is the
// no-effect entry.
constexpr std::array<int, kEffectListItems> kItemEffect = {
    14, 0, 1, 2, 16, 23, 24,           // pencil sketches
    14, 3, 21,                         // pen and ink
    14, 4, 5, 6, 7, 8, 9, 15, 20, 27, 28,  // paintings
    14, 10, 11, 17, 18, 22, 25, 26, 29,    // stylised
    14, 12, 19, 13,                    // miscellaneous
    14, 14};                           // no effect

// How an item's text is made from the language texts.
enum class Rule { Plain, LastCharThen, ReplaceAll, Append };
struct ItemText {
  int id;
  Rule rule;
  const char* a;  // the appended text, or the replaced text
  const char* b;  // the replacement
};

// One entry per list row: row 5 takes text 82 with its last character dropped and "4" added.
const std::array<ItemText, kEffectListItems> kItemTexts = {{
    {81, Rule::Plain, "", ""},   {82, Rule::Plain, "", ""},
    {83, Rule::Plain, "", ""},   {84, Rule::Plain, "", ""},
    {85, Rule::Plain, "", ""},   {82, Rule::LastCharThen, "4", ""},
    {82, Rule::LastCharThen, "5", ""}, {86, Rule::Plain, "", ""},
    {87, Rule::Plain, "", ""},   {87, Rule::LastCharThen, "2", ""},
    {88, Rule::Plain, "", ""},   {89, Rule::Plain, "", ""},
    {90, Rule::Plain, "", ""},   {91, Rule::Plain, "", ""},
    {92, Rule::Plain, "", ""},   {93, Rule::Plain, "", ""},
    {94, Rule::Plain, "", ""},   {95, Rule::Plain, "", ""},
    {199, Rule::Plain, "", ""},  {89, Rule::ReplaceAll, "1", "9"},
    {95, Rule::ReplaceAll, "7", "10"}, {96, Rule::Plain, "", ""},
    {97, Rule::Plain, "", ""},   {98, Rule::Plain, "", ""},
    {99, Rule::Plain, "", ""},   {100, Rule::Plain, "", ""},
    {206, Rule::Plain, "", ""},  {206, Rule::Append, " 2", ""},
    {230, Rule::Plain, "", ""},  {237, Rule::Plain, "", ""},
    {101, Rule::Plain, "", ""},  {102, Rule::Plain, "", ""},
    {103, Rule::Plain, "", ""},  {104, Rule::Plain, "", ""},
    {105, Rule::Plain, "", ""},
    {106, Rule::Append, "                                                     ", ""},
}};

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  std::string out;
  size_t pos = 0;
  // Copies the text between matches and puts the replacement for each one: "a1b1" with "1" to "9"
  // gives "a9b9".
  for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size())
    out += s.substr(pos, hit - pos) + to;
  return out + s.substr(pos);
}

// Drops the last character of a UTF-8 text (nothing of an empty text).
std::string LessLastCharacter(const std::string& s) {
  if (s.empty()) return s;
  size_t n = s.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}
}  // namespace

// Five values per effect, indexed by effect number; Resetparameters1Click copies them all into
// Params.
const std::array<std::array<int, 5>, kEffectCount> Defaults = {{
    {20, 100, 80, 160, 25},  {7, 127, 30, 127, 0},    {10, 200, 20, 50, 50},   {50, 50, 90, 110, 0},
    {90, 110, 25, 140, 50},  {135, 80, 25, 135, 135}, {35, 5, 30, 140, 0},     {20, 80, 25, 0, 30},
    {200, 10, 60, 160, 70},  {200, 10, 60, 140, 50},  {65, 100, 55, 15, 180},  {65, 100, 55, 15, 180},
    {35, 100, 55, 128, 20},  {127, 0, 50, 0, 0},      {200, 10, 60, 160, 70},  {10, 200, 50, 30, 190},
    {0, 200, 20, 100, 200},  {225, 70, 55, 220, 127}, {30, 30, 10, 127, 0},    {255, 127, 50, 220, 140},
    {50, 25, 70, 85, 215},   {40, 160, 40, 0, 0},     {100, 80, 30, 25, 130},  {20, 100, 25, 10, 140},
    {50, 150, 25, 128, 200}, {130, 100, 10, 15, 180}, {12, 45, 100, 0, 0},     {7, 170, 90, 127, 10},
    {50, 50, 50, 130, 130},  {150, 15, 55, 127, 127},
}};

// A caption id for each of an effect's five slider rows; every row that holds kCaptionNever is one
// that SliderShown hides.
const std::array<std::array<int, 5>, kEffectCount> ParamCaptionIds = {{
    {43, 44, 45, 46, 47},                      // 0
    {43, 44, 48, 46, kCaptionNever},           // 1
    {43, 44, 48, 46, 45},                      // 2
    {43, 44, 45, 46, kCaptionNever},           // 3
    {49, 44, 50, 46, 55},                      // 4
    {48, 66, 56, 45, 55},                      // 5
    {49, 52, 50, 46, kCaptionNever},           // 6
    {64, 65, 66, 63, 67},                      // 7
    {50, 54, 45, 46, 55},                      // 8
    {50, 54, 45, 46, 55},                      // 9
    {56, 57, 45, 58, 59},                      // 10
    {56, 60, 45, 61, 62},                      // 11
    {43, 44, 45, 46, 47},                      // 12
    {63, 228, 46, kCaptionBlanks, kCaptionBlanks},  // 13
    {kCaptionNever, kCaptionNever, kCaptionNever, kCaptionNever, kCaptionNever},  // 14
    {64, 65, 66, 44, 67},                      // 15
    {68, 69, 70, 44, 71},                      // 16
    {50, 54, 46, 44, 45},                      // 17
    {49, 44, 50, 46, kCaptionNever},           // 18
    {50, 72, 73, 74, 46},                      // 19
    {65, 66, 67, 47, 200},                     // 20
    {200, 46, 54, kCaptionEmpty, kCaptionEmpty},  // 21
    {56, 70, 47, 61, 62},                      // 22
    {43, 70, 48, 56, 45},                      // 23
    {43, 44, 63, 46, 45},                      // 24
    {56, 70, 47, 61, 62},                      // 25
    {56, 231, 45, kCaptionEmpty, kCaptionEmpty},  // 26
    {70, 52, 51, 44, 46},                      // 27
    {64, 70, 56, 50, 161},                     // 28
    {62, 70, 45, 46, 47},                      // 29
}};

bool IsHeaderItem(int item) {
  return item == 0 || item == 7 || item == 10 || item == 21 || item == 30 || item == 34;
}

int ItemEffect(int item) {
  // Out-of-range rows give kNoEffect, and header rows give 14.
  if (item < 0 || item >= kEffectListItems) return kNoEffect;
  return kItemEffect[item];
}

int EffectItem(int effect) {
  for (int item = 0; item < kEffectListItems; ++item)
    if (!IsHeaderItem(item) && kItemEffect[item] == effect) return item;
  return -1;
}

std::string EffectListItemText(int item, const TextLookup& text) {
  // A row of -1 gives an empty text, so an effect with no row has an empty name.
  if (item < 0 || item >= kEffectListItems) return {};
  const ItemText& t = kItemTexts[item];
  std::string s = text(t.id);
  switch (t.rule) {
    case Rule::Plain: return s;
    case Rule::LastCharThen: return LessLastCharacter(s) + t.a;
    case Rule::ReplaceAll: return ReplaceAll(s, t.a, t.b);
    case Rule::Append: return s + t.a;
  }
  return s;
}

std::string EffectName(int effect, const TextLookup& text) {
  std::string s = EffectListItemText(EffectItem(effect), text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool NamesEffect(std::string_view name, int effect) {
  return NamedInAnyLanguage(name, [effect](const TextList& table) {
    return EffectName(effect, [&table](int id) { return table.Text(id); });
  });
}

int EffectNamed(std::string_view name) {
  for (int effect = 0; effect < kEffectCount; ++effect)
    if (NamesEffect(name, effect)) return effect;
  return -1;
}
