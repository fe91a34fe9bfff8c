#pragma once
// Applying a language text table to the windows. Every text a window shows from the table is one
// line of the target table (language_texts.cpp): window, control, kind of text, text id. One
// routine walks it; the few steps that are not plain texts (reading direction, slider captions,
// effect list, style names, the about window's links) are code.
#include <QString>
#include <span>
#include <string>
#include <vector>

#include "engine/text_list.h"

class QAbstractButton;
class QStyleOptionButton;
class QObject;
class QWidget;

enum class TextKind {
  Caption,    // an action's, menu's, button's, check or radio box's, group box's or label's
              // caption (n blanks before the text); with no control, the window's title
  Hint,       // the control's tool tip
  Item,       // item n of a combo box or list, cell (0, n) of a grid
  Text,       // an edit box's text; a combo box's text shown while nothing is chosen
  MenuWidth,  // a menu at least as wide as the text followed by n blanks
  Ok,         // "OK", or "확인" in Korean (no text id)
  Credit,     // credits line: the text, a blank and the translator credit
};

struct TextTarget {
  const char* window;   // the window's object name ("Form1", "Form4", ...)
  const char* control;  // the control's object name; empty for the window itself
  TextKind kind;
  int id;     // text id (-1 for Ok)
  int n = 0;  // item, cell column or number of blanks, by kind
};

std::span<const TextTarget> TextTargets();

// The window a target names (nullptr when there is none) and the control in it (nullptr when
// the window has no control of that name: a window that is not built yet).
QWidget* TargetWindow(const char* window);
QObject* TargetControl(const TextTarget& target);

// What the credits window shows after each language's line: the people credited.
inline constexpr const char* kTranslatorCredit = "the Atelvion team";

// "&" doubled, for the controls that read it as a keyboard mnemonic.
QString WithoutMnemonic(const QString& text);
// The width a push button's caption may take: inside its frame, less the margins the style
// keeps between frame and text.
int ButtonCaptionRoom(const QAbstractButton& button, const QStyleOptionButton& option);
// A button's caption; one that is wider than the button's room is broken into lines at its
// blanks (as few lines as fit), for buttons made tall enough for that.
void SetButtonCaption(QAbstractButton* button, const QString& text);
// A language text as the windows show it.
inline QString CurrentCaption(int id) { return QString::fromStdString(CurrentText(id)); }

// Writes `list` into every window: the message strings, every line of the target table, the
// slider captions and effect list of the parameters window, and the steps that depend on the
// main window's LanguageName (reading direction, style names, the about window's links). The
// targets of windows that are not built yet are skipped.
void ApplyLanguageTexts(const TextList& list);
