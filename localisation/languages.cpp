#include "localisation/languages.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/main_window.h"
#include "engine/text_list.h"
#include "localisation/language_texts.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/interface_font.h"

namespace {
// The codes are ISO 639-1. Slovenian desktops get English: the Slovenian table is chosen only
// from the menu. The Chinese table is in simplified characters, whose fonts fontconfig names
// "zh-cn".
constexpr LanguageRow kLanguages[] = {
    {"English", "English", "Anglais1", "English", "", "", "en"},
    {"Polish", "Polish", "Polonais1", "Polski", "pl", "pl", "pl"},
    {"Czech", "Czech", "Tcheque1", "Český", "cs", "cs", "cs"},
    {"Italian", "Italian", "Italien1", "Italiano", "it", "it", "it"},
    {"German", "German", "Allemand1", "Deutsch", "de", "de", "de"},
    {"French", "French", "Francais1", "Français", "fr", "fr", "fr"},
    {"Dutch", "Dutch", "Hollandais1", "Nederlands", "nl", "nl", "nl"},
    {"Russian", "Russian", "Russe1", "Русский", "ru", "ru", "ru"},
    {"Finnish", "Finnish", "Finnois1", "Suomen", "fi", "fi", "fi"},
    {"Romanian", "Romanian", "Roumain1", "Română", "ro", "", "ro"},
    {"Arab", "Arabic", "Arabe1", "العربية", "ar", "ar", "ar"},
    {"Spanish", "Spanish", "Espagnol1", "Español", "es", "es", "es"},
    {"Afrikaans", "Afrikaans", "Afrikaans2", "Afrikaans", "af", "", "af"},
    {"Swedish", "Swedish", "Suedois1", "Svenska", "sv", "", "sv"},
    {"Danish", "Danish", "Dansk1", "Dansk", "da", "da", "da"},
    {"Greek", "Greek", "Grec1", "Ελληνικά", "el", "", "el"},
    {"Latvian", "Latvian", "Letton1", "Latviešu valoda", "lv", "lv", "lv"},
    {"Hungarian", "Hungarian", "Hongrois1", "Magyar", "hu", "hu", "hu"},
    {"Turkish", "Turkish", "Turc1", "Türkçe", "tr", "tr", "tr"},
    {"Chinese", "Chinese", "Chinois1", "中文", "zh", "zh_CN", "zh-cn"},
    {"Serbian", "Serbian", "Serbe1", "Serbian", "sr", "", "sr"},
    {"Portuguese", "Portuguese", "Portugais1", "Português", "pt", "pt_BR", "pt"},
    {"Japanese", "Japanese", "Japonais1", "日本語", "ja", "ja", "ja"},
    {"Hangul", "Hangul", "Coreen1", "한국어/조선말", "ko", "ko", "ko"},
    {"Slovenian", "Slovenian", "Slovenian1", "Slovenian", "", "", "sl"},
};

constexpr const char* kMenuOrder[] = {
    "Chinese",  "Afrikaans", "Arab",    "Czech",      "Danish",   "German",   "Greek",
    "English",  "Spanish",   "French",  "Italian",    "Japanese", "Hangul",   "Latvian",
    "Hungarian", "Dutch",    "Polish",  "Portuguese", "Romanian", "Russian",  "Serbian",
    "Slovenian", "Finnish",  "Swedish", "Turkish"};

// Qt's own texts (message box buttons, file dialogs) in the chosen language; one at a time.
std::unique_ptr<QTranslator>& QtTranslation() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void UseQtTranslation(const char* code) {
  std::unique_ptr<QTranslator>& current = QtTranslation();
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  if (*code) {
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QString("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(translator.get());
      current = std::move(translator);
    }
  }
  // A right-to-left translation would turn the whole application around, panes and their
  // pan arithmetic included; only the menus read right to left, and the language step sets them.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void Apply(const LanguageRow& row) {
  if (!Form1) return;
  // The word comes first: the language step reads it for its language-dependent steps.
  Form1->LanguageName = row.word;
  UseQtTranslation(row.qt);
  // Before the texts, which are measured as they are written (buttons break long captions).
  UseFontsOfLanguage(row.fonts);
  Form1->SetMenuFonts();
  ApplyLanguageTexts(TextList::Builtin(std::string("lang/") + row.table + ".txt"));
}
}  // namespace

std::span<const LanguageRow> Languages() { return kLanguages; }

const LanguageRow* FindLanguage(std::string_view word) {
  for (const LanguageRow& row : kLanguages)
    if (word == row.word) return &row;
  return nullptr;
}

bool WrittenRightToLeft(std::string_view word) { return word == "Arab"; }

std::span<const char* const> LanguageMenuOrder() { return kMenuOrder; }

std::string LanguageForLocale(std::string_view locale) {
  // "de_CH.UTF-8", "sr_RS@latin", "pt": the letters before the territory, code set and modifier.
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  if (!code.empty())
    for (const LanguageRow& row : kLanguages)
      if (code == row.locale) return row.word;
  return "English";
}

void DetectLanguage() {
  if (!Form1) return;
  std::string_view locale;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  Form1->LanguageName = LanguageForLocale(locale);
}

void ApplySavedLanguage() {
  if (!Form1) return;
  const LanguageRow* row = FindLanguage(Form1->LanguageName);
  if (!row) return;
  Apply(*row);
  if (QAction* action = Form1->findChild<QAction*>(row->action)) action->setChecked(true);
}

void SetLanguage(std::string_view word) {
  const LanguageRow* row = FindLanguage(word);
  if (!row || !Form1) return;
  // Applying re-selects the effect, which would stop a running render; the choice waits.
  Form1->AfterRender([row] { Apply(*row); });
}

void ResetLanguage() {
  SetCurrentLanguage(EnglishText());
  if (!QCoreApplication::instance()) return;
  UseQtTranslation("");
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  UseDesktopFonts();
  if (Form1) Form1->SetMenuFonts();
}
