#pragma once
// Message boxes, questions and file dialogs go through one service so that tests can answer
// them. The real service shows topmost Qt dialogs; tests install a scripted one.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/colour.h"
#include "platform/qt/text_font.h"

class QWidget;
class QPrinter;

class DialogService {
 public:
  virtual ~DialogService() = default;
  enum class Buttons { OkCancel, YesNo };
  // A plain message with an OK button. Messages and questions come above every window of the
  // program, those that stay on top included, and take the keyboard, whichever window shows them
  // (`parent`, else the active one).
  virtual void Message(const std::string& text, QWidget* parent = nullptr) = 0;
  // A question; true for OK or Yes. Captioned with the program's name unless `caption` says
  // otherwise.
  virtual bool Ask(const std::string& text, Buttons buttons, const std::optional<std::string>& caption = {},
                   QWidget* parent = nullptr) = 0;
  // File choice; nothing when the user cancels. `filter` as "JPEG files (*.jpg);;All (*)". The
  // dialog stays above `parent` when one is given.
  virtual std::optional<QString> OpenFile(const QString& title, const QString& folder, const QString& filter,
                                          QWidget* parent = nullptr) = 0;
  // Several existing files at once, in the order chosen; nothing when the user cancels.
  virtual std::optional<QStringList> OpenFiles(const QString& title, const QString& folder, const QString& filter,
                                               QWidget* parent = nullptr) = 0;
  // An existing folder; nothing when the user cancels.
  virtual std::optional<QString> ChooseFolder(const QString& title, const QString& folder, QWidget* parent = nullptr) = 0;
  // One line of text offered as `initial`; nothing when the user cancels.
  virtual std::optional<QString> InputText(const QString& caption, const QString& prompt, const QString& initial,
                                           QWidget* parent = nullptr) = 0;
  // `filterIndex`, when given, receives the chosen filter's position from 1 (0 when unknown).
  virtual std::optional<QString> SaveFile(const QString& title, const QString& proposed, const QString& filter,
                                          int* filterIndex = nullptr) = 0;
  // Colour and font choice, starting from `initial`; nothing when the user cancels. The dialog
  // stays above `parent` (the window that asked).
  virtual std::optional<TColor> ChooseColour(TColor initial, QWidget* parent = nullptr) = 0;
  virtual std::optional<TTextFont> ChooseFont(const TTextFont& initial, QWidget* parent = nullptr) = 0;
  // The printer set-up: printer, paper and orientation chosen for `printer`; false when the
  // user cancels (the printer is then as it was).
  virtual bool ChoosePrinter(QPrinter& printer) = 0;
};

// The service in use (the real one unless a test installed another).
DialogService& Dialogs();
void SetDialogs(DialogService* service);

// For tests: records messages and answers from queues (an empty queue answers no/cancel).
class ScriptedDialogs : public DialogService {
 public:
  std::deque<std::string> Messages;
  std::deque<std::string> Questions;
  std::deque<std::string> Captions;  // the caption of each question (empty for the default)
  std::deque<QWidget*> Askers;       // the window each question was asked over (null: none named)
  std::deque<bool> Answers;
  std::deque<std::optional<QString>> Files;
  std::deque<std::optional<QStringList>> FileLists;  // answers of OpenFiles
  std::deque<std::optional<QString>> Folders;        // answers of ChooseFolder
  std::deque<std::optional<QString>> Inputs;         // answers of InputText
  std::deque<QString> Prompts;                       // the prompt of each text input, and what it offered
  std::deque<QString> Offered;
  std::deque<int> FilterIndexes;  // answers of SaveFile's filter choice (0 when empty)
  std::deque<QString> Starts;     // where each OpenFile and SaveFile started (folder or proposed name)
  std::deque<std::optional<TColor>> Colours;
  std::deque<std::optional<TTextFont>> Fonts;
  int ColourDialogs = 0, FontDialogs = 0;  // how often each was shown
  void Message(const std::string& text, QWidget* = nullptr) override { Messages.push_back(text); }
  bool Ask(const std::string& text, Buttons, const std::optional<std::string>& caption = {},
           QWidget* parent = nullptr) override;
  std::optional<QString> OpenFile(const QString&, const QString&, const QString&, QWidget* = nullptr) override;
  std::optional<QStringList> OpenFiles(const QString&, const QString&, const QString&, QWidget* = nullptr) override;
  std::optional<QString> ChooseFolder(const QString&, const QString&, QWidget* = nullptr) override;
  std::optional<QString> InputText(const QString&, const QString& prompt, const QString& initial,
                                   QWidget* = nullptr) override;
  std::optional<QString> SaveFile(const QString&, const QString&, const QString&, int* filterIndex) override;
  std::optional<TColor> ChooseColour(TColor initial, QWidget* parent) override;
  std::optional<TTextFont> ChooseFont(const TTextFont& initial, QWidget* parent) override;
  // Each printer set-up runs the front hook (if any) on the printer and answers true; with no
  // hook left it answers cancel.
  std::deque<std::function<void(QPrinter&)>> PrinterChoices;
  int PrinterDialogs = 0;
  bool ChoosePrinter(QPrinter& printer) override;
};
