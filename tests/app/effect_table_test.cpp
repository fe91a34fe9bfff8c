/*
 * Checks the effect list table against fixed expectations: which effect each list item selects,
 * which items are headers, the factory parameter rows, item and effect texts, slider caption ids,
 * and name lookup. Every expectation is a hard-coded value, so changing the list order, a default
 * or a text means changing this file too. The texts are pulled through a lookup function, so the
 * tests can feed in English, every language, or a source that returns empty strings.
 */
#include <gtest/gtest.h>

#include "engine/text_list.h"
#include "parameters/table/effect_table.h"

namespace {
// Turns a text id into its English string.
std::string English(int id) { return EnglishText().Text(id); }
}  // namespace

TEST(EffectTable, ItemMapAndHeaders) {
  const int expected[kEffectListItems] = {14, 0, 1,  2,  16, 23, 24, 14, 3,  21, 14, 4,
                                          5,  6, 7,  8,  9,  15, 20, 27, 28, 14, 10, 11,
                                          17, 18, 22, 25, 26, 29, 14, 12, 19, 13, 14, 14};
  // Each of the 36 items is checked on its own so a failure reports its index; indices just
  // outside the list on either side give kNoEffect.
  for (int item = 0; item < kEffectListItems; ++item) EXPECT_EQ(ItemEffect(item), expected[item]) << item;
  EXPECT_EQ(ItemEffect(-1), kNoEffect);
  EXPECT_EQ(ItemEffect(36), kNoEffect);
  int headers = 0;
  for (int item = 0; item < kEffectListItems; ++item) headers += IsHeaderItem(item);
  EXPECT_EQ(headers, 6);
  // Every effect has exactly one selectable item.
  for (int effect = 0; effect < kEffectCount; ++effect) {
    // Maps effect to item and back, which must return the same effect and never land on a header.
    int item = EffectItem(effect);
    ASSERT_GE(item, 0) << effect;
    EXPECT_FALSE(IsHeaderItem(item));
    EXPECT_EQ(ItemEffect(item), effect);
  }
  // Effects 13 and 14 get named item constants rather than a plain index.
  EXPECT_EQ(EffectItem(14), kNoEffectItem);
  EXPECT_EQ(EffectItem(13), kMergeItem);
}

TEST(EffectTable, FactoryValues) {
  EXPECT_EQ(Defaults[0], (std::array<int, 5>{20, 100, 80, 160, 25}));
  EXPECT_EQ(Defaults[6], (std::array<int, 5>{35, 5, 30, 140, 0}));
  EXPECT_EQ(Defaults[26], (std::array<int, 5>{12, 45, 100, 0, 0}));
  EXPECT_EQ(Defaults[29], (std::array<int, 5>{150, 15, 55, 127, 127}));
  // Every row must keep P2 at 100 or below, and no value may be negative.
  for (const auto& row : Defaults) {
    EXPECT_LE(row[2], 100);  // P2 runs 0..100
    for (int v : row) EXPECT_GE(v, 0);
  }
}

TEST(EffectTable, EnglishItemTexts) {
  struct Case {
    int item;
    const char* text;
  } cases[] = {
      {0, "Pencil sketch effects"}, {1, "Pencil sketch 1"},      {5, "Pencil sketch 4"},
      {6, "Pencil sketch 5"},       {9, "Pen & Ink sketch 2"},   {19, "Painting 9 (watercolor)"},
      {20, "Painting 10 (brushstrokes)"}, {27, "Emergence 2"},   {29, "Abstract"},
      {33, "Merge source and result images"},
  };
  for (const Case& c : cases) EXPECT_EQ(EffectListItemText(c.item, English), c.text) << c.item;
  // This item's text ends in exactly 53 blanks.
  EXPECT_EQ(EffectListItemText(35, English), "Frame, texture and text only" + std::string(53, ' '));
  EXPECT_EQ(EffectName(14, English), "Frame, texture and text only");
  EXPECT_EQ(EffectName(23, English), "Pencil sketch 4");
  // Derived texts of an empty list stay empty rather than failing.
  auto none = [](int) { return std::string(); };
  // The digit is still added when the source text is empty, while item 19's text comes out empty.
  EXPECT_EQ(EffectListItemText(5, none), "4");
  EXPECT_EQ(EffectListItemText(19, none), "");
}

TEST(EffectTable, SliderCaptionIds) {
  EXPECT_EQ(ParamCaptionIds[13][3], kCaptionBlanks);
  EXPECT_EQ(ParamCaptionIds[21][3], kCaptionEmpty);
  EXPECT_EQ(ParamCaptionIds[14][0], kCaptionNever);
  EXPECT_EQ(English(ParamCaptionIds[0][0]), "Edge threshold");
  EXPECT_EQ(English(ParamCaptionIds[28][4]), "Saturation");
  // The trailing blank is part of the English text.
  EXPECT_EQ(English(ParamCaptionIds[4][0]), "Color blending ");
}

// A name made in any language finds its effect, to be named again in another: no two effects
// share a name across the tables. Blanks around a name are no part of it; any other text names
// no effect.
TEST(EffectTable, EveryNameInEveryLanguageFindsItsEffect) {
  for (const TextList& table : EveryLanguageText())
    for (int effect = 0; effect < kEffectCount; ++effect) {
      const std::string name = EffectName(effect, [&table](int id) { return table.Text(id); });
      EXPECT_EQ(EffectNamed(name), effect) << name;
    }
  // Blanks around the name are trimmed, but any extra word or an empty name finds nothing.
  EXPECT_EQ(EffectNamed("  Pixelation   "), 10);
  EXPECT_EQ(EffectNamed("Pixelation 2"), -1);
  EXPECT_EQ(EffectNamed(""), -1);
}
