#pragma once
// The interface's 25 languages: the word that names each one (the main window's LanguageName,
// kept in the settings file), its built-in text table, its entry in the Help menu, the desktop
// language it is detected from, and the routines that choose and set the current language.
#include <span>
#include <string>
#include <string_view>

struct LanguageRow {
  const char* word;     // as LanguageName and the settings file hold it
  const char* table;    // the built-in text table, "lang/<table>.txt"
  const char* action;   // the main window's menu action
  const char* caption;  // the language's own name: the action's caption in every language
  const char* locale;   // the desktop language code it is detected from; empty: never detected
  const char* qt;       // Qt's own translation, qtbase_<qt>.qm; empty: Qt speaks English
  const char* fonts;    // the fontconfig language whose desktop's font families the interface takes
};

// Every language, in the order ApplySavedLanguage compares them.
std::span<const LanguageRow> Languages();
// The row of `word` (exact and case-sensitive), or nullptr.
const LanguageRow* FindLanguage(std::string_view word);
// True when the language `word` names is written right to left: Arabic alone of the 25. Its
// menus read right to left, and its messages isolate the pieces they take in.
bool WrittenRightToLeft(std::string_view word);
// The words in the order of the language menu (by the languages' own names).
std::span<const char* const> LanguageMenuOrder();

// The language of a locale value as the desktop gives it ("de_CH.UTF-8", "sr_RS@latin", "C"):
// the row whose code matches the value's language code; "English" for any other value.
std::string LanguageForLocale(std::string_view locale);
// LanguageName := the desktop's language, from the first non-empty of LC_ALL, LC_MESSAGES and
// LANG. Applies nothing.
void DetectLanguage();
// Applies the language LanguageName names and ticks its menu entry; a word that names no
// language applies nothing and ticks nothing (the word is still written back at exit).
void ApplySavedLanguage();

// Sets a language: LanguageName := word, then the interface takes the fonts a desktop in that
// language draws, its table is applied to every window and Qt's own dialogs speak it where Qt
// has a translation. A choice made while a render runs waits until
// the render has ended. An unknown word does nothing.
void SetLanguage(std::string_view word);
inline void SetLanguageEnglish() { SetLanguage("English"); }
inline void SetLanguagePolish() { SetLanguage("Polish"); }
inline void SetLanguageCzech() { SetLanguage("Czech"); }
inline void SetLanguageItalian() { SetLanguage("Italian"); }
inline void SetLanguageGerman() { SetLanguage("German"); }
inline void SetLanguageFrench() { SetLanguage("French"); }
inline void SetLanguageDutch() { SetLanguage("Dutch"); }
inline void SetLanguageRussian() { SetLanguage("Russian"); }
inline void SetLanguageFinnish() { SetLanguage("Finnish"); }
inline void SetLanguageRomanian() { SetLanguage("Romanian"); }
inline void SetLanguageArab() { SetLanguage("Arab"); }
inline void SetLanguageSpanish() { SetLanguage("Spanish"); }
inline void SetLanguageAfrikaans() { SetLanguage("Afrikaans"); }
inline void SetLanguageSwedish() { SetLanguage("Swedish"); }
inline void SetLanguageDanish() { SetLanguage("Danish"); }
inline void SetLanguageGreek() { SetLanguage("Greek"); }
inline void SetLanguageLatvian() { SetLanguage("Latvian"); }
inline void SetLanguageHungarian() { SetLanguage("Hungarian"); }
inline void SetLanguageTurkish() { SetLanguage("Turkish"); }
inline void SetLanguageChinese() { SetLanguage("Chinese"); }
inline void SetLanguageSerbian() { SetLanguage("Serbian"); }
inline void SetLanguagePortuguese() { SetLanguage("Portuguese"); }
inline void SetLanguageJapanese() { SetLanguage("Japanese"); }
inline void SetLanguageHangul() { SetLanguage("Hangul"); }
inline void SetLanguageSlovenian() { SetLanguage("Slovenian"); }

// Back to the designed state (English texts and message strings, Qt in English, the desktop's
// fonts); the main window's constructor starts from it.
void ResetLanguage();
