#pragma once
// The effect numbering shared by the parameters window, the render tool and the benches:
// effect indices 0..29, the 36 items of the effect list with their six group headers, the
// item-to-effect map, the factory parameter values and where each item's text comes from.
#include <array>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kEffectCount = 30;
inline constexpr int kEffectListItems = 36;
// "Frame, texture and text only"; the headers map to it too.
inline constexpr int kNoEffect = 14;
// "Merge source and result images": the effect, which mixes the photo with the drawing's own
// pixels, and its list item.
inline constexpr int kMergeEffect = 13;
inline constexpr int kMergeItem = 33;
inline constexpr int kNoEffectItem = 35;

bool IsHeaderItem(int item);
// The effect index of a list item; headers and items outside 0..35 give 14.
int ItemEffect(int item);
// The first list item showing `effect` (never a header), or -1.
int EffectItem(int effect);

// Factory values P0..P4 of each effect.
extern const std::array<std::array<int, 5>, kEffectCount> Defaults;

// A language text by id; ids past the end of a list read as empty.
using TextLookup = std::function<std::string(int id)>;

// The text of a list item, built from the language texts by the item's rule ("Pencil sketch 1"
// less its last character, then "4"; text 89 with every "1" replaced by "9"; ...).
std::string EffectListItemText(int item, const TextLookup& text);

// The name the user sees for an effect: the text of its list item, trailing blanks removed.
std::string EffectName(int effect, const TextLookup& text);

// True when `name` is the name of `effect` in one of the languages (blanks around it aside).
bool NamesEffect(std::string_view name, int effect);
// The effect whose name is `name` in one of the languages, or -1. No two effects share a name
// across the languages, so a name made in one language finds its effect, to be named again in
// another.
int EffectNamed(std::string_view name);

// Slider caption text ids per effect and parameter: -1 never written, -2 written empty, -3
// written as eight blanks.
inline constexpr int kCaptionNever = -1, kCaptionEmpty = -2, kCaptionBlanks = -3;
extern const std::array<std::array<int, 5>, kEffectCount> ParamCaptionIds;
