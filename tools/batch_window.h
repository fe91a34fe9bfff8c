#pragma once
// The batch conversion window: applies the effect chosen once in the parameters window to every
// picture of a list and writes each drawing into an output folder under a derived name. A run
// drives the main window's ordinary render picture by picture: it opens the file into both
// panes, requests the render, and writes the drawing at the dispatcher's end-of-render notice.
// At the end one report says what was written, what was skipped and what failed, and why.
// While the window is shown the program is in batch mode: "Draw !" only ends the choice of the
// effect, the cancel command stops the current picture without asking, Esc does nothing, and
// the single-key rotations L and R are taken away. It is created once at start-up and lives
// until the program ends.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/timer.h"
#include "tools/model/batch.h"

// TForm2: the batch conversion window.
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;          // "Files to process"
  QListWidget* ListBox1 = nullptr;   // one full path per item; several can be selected
  QPushButton* Button1 = nullptr;    // "Add files"
  QPushButton* Button4 = nullptr;    // "Cancel"
  QPushButton* Button5 = nullptr;    // "Process"
  QCheckBox* CheckBox1 = nullptr;    // "Overwrite existing files"
  QLabel* Label2 = nullptr;          // "Output directory"
  QLineEdit* Edit1 = nullptr;        // the output directory
  QPushButton* Button2 = nullptr;    // "...": the folder picker
  QPushButton* Button3 = nullptr;    // "Remove selected file(s)", hidden (Del does it)
  QProgressBar* ProgressBar1 = nullptr;  // "i / N" while a run is under way
  TTimer Timer1{"batch close"};      // closes the window one second after Cancel

  // A run is under way.
  bool Running() const { return running_; }
  // The items of the list, in order.
  std::vector<std::string> Items() const;
  // Where the drawing of `fileName` goes: the output directory (or the first item's folder).
  std::string OutputPath(const std::string& fileName) const;

  // Loads `fileName` into both panes of the main window at zoom 100 % (BMP, JPEG or PNG by its
  // extension, transparency flattened onto white) with its mean colour, as opening it would
  // for "Draw !". Throws when the file cannot be read.
  void OpenImage(const std::string& fileName);
  // Writes the result pane as the drawing of `fileName`: JPEG of quality 95, PNG with an opaque
  // alpha channel, or 24-bit BMP, by the output name's extension. False when the file exists
  // and "Overwrite existing files" is not ticked; throws when the write fails.
  bool SaveImage(const std::string& fileName);
  // Appends dropped files (their full paths); refused while a run is under way.
  void FilesDrop(const QStringList& files);

  void Button1Click();  // Add files
  void Button2Click();  // the folder picker
  void Button4Click();  // Cancel
  void Button5Click();  // Process: one run
  void Timer1Timer();
  void Edit1Exit();
  // Del removes the selected items (not during a run).
  void ListBox1KeyDown(int key);

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void closeEvent(QCloseEvent*) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // One file of a run: the checks of its output, the render and the drawing written.
  void ConvertFile(const std::string& input, TBatchTargets& targets);
  // The rotations' single keys, taken away while this window is active and given back after.
  void TakeRotationKeys(bool take);
  bool running_ = false;
  bool cancelled_ = false;
  bool placed_ = false;          // placed over the main window at its first showing
  std::string folder_;           // the run's output folder
  std::string lastDialogFile_;   // the add dialog's current file name
  TBatchReport report_;
};

extern TForm2* Form2;
