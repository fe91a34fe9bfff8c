#pragma once
// The script window: a grid of steps, each an effect with up to five parameter values or a
// picture command (resize, automatic contrast, store and retrieve a picture, swap the panes,
// restore the source, invert, keep the painting background). Steps are written through the
// grid's pop-up menu and value boxes, saved to and loaded from script files (".ats"), and run
// row by row through the parameters window and the main window's render, as a user would run
// them. The grid's content is a Qt-free script (tools/model/script.h) that the window shows.
// It docks to the left edge of the parameters window. It is created once at start-up and lives
// until the program ends.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "engine/operations/retouch.h"
#include "platform/graphics/bitmap.h"
#include "platform/qt/timer.h"
#include "tools/model/script.h"

// TForm14: the script window.
class TForm14 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);

  // --- The grid and its commands ---
  // The grid shows the script's row 0 as its column headers and rows 1.. as its rows; column
  // 6 (the step code) is hidden. Nothing is typed into the cells in place.
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // "Run script"
  QMenuBar* MainMenu1 = nullptr;
  QAction *Newscript1 = nullptr, *Loadscript1 = nullptr, *Savescript1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  // The pop-up: Addcurrenteffect1, the step commands of the script's command table
  // (ScriptCommands, in its order, each named as the table names it: CommandAction), then
  // Deleteline1 and Insertline1.
  QAction *Addcurrenteffect1 = nullptr, *Deleteline1 = nullptr, *Insertline1 = nullptr;
  // The pop-up's command that writes a row of `code`, or nullptr when none does.
  QAction* CommandAction(int code) const;
  TTimer Timer1{"script click guard"};  // 500 ms after a load: the click that ended the dialog
  TTimer Timer2{"script run"};          // Run's one-second delay before the first row
  std::string NewScriptMsg;
  TScript Script;

  // The texts that are not a control's caption: the grid's action header and the new-script
  // question (the language step writes the others through its table); the menu bar's height
  // follows its titles.
  void ApplyLanguage();
  // Shows the window on top of the others without taking the keyboard (the script command, the
  // parameters window's script icon, the end of a load or save).
  void ShowOnTop();
  // The current row of the script (1..), and the grid's current cell put on it.
  int CurrentRow() const;
  void SetCurrentRow(int row, int column = 0);
  // The grid shows the script as it is.
  void ShowScript();

  // A mouse button released over a cell (row of the script, column 0..6) at `globalPos`.
  void StringGrid1MouseUp(int row, int column, Qt::MouseButton button, QPoint globalPos);
  // The row's effect and values go to the parameters window, as a user's choice would.
  void ApplyRow(int row);
  void Addcurrenteffect1Click();
  // Resize left (101) or right (109): the new size asked in two value boxes.
  void ResizeCommandClick(int code);
  // A command without values: its caption and its code.
  void CommandClick(QAction* command, int code);
  void Deleteline1Click();
  void Insertline1Click();
  void Newscript1Click();
  void Loadscript1Click();
  void Savescript1Click();
  // Reads / writes a script file; false after a message naming the file and the problem.
  bool LoadStringGrid(const std::string& path);
  bool SaveStringGrid(const std::string& path);

  // --- The runner ---
  // Run (and Enter): checks the script, hides the parameters window, stops what renders and
  // starts the run one second later. Nothing while a run is armed or under way.
  void SpeedButton1Click();
  // The run itself.
  void Timer2Timer();
  bool Running() const { return running_; }
  // A confirmed stop while no render runs: the run ends after its current row.
  void StopAfterRow() { stopAsked_ = running_; }

  // The picture steps (swapimages is also the main window's swap command).
  TBitmap StoredBitmap;  // the picture kept by the store steps
  std::string StoredCaption;  // the name of the effect that made it (empty: none, a photo)
  void swapimages();
  void Storeimage(const TBitmap& BmpToStore, const std::string& caption = {});
  void Retrieveimage(const std::string& side);
  void resizeleftimage(int w, int h);
  void resizerightimage(int w, int h);
  void RestoreSourceBitmap(const TBitmap& SourceBmp);

  // The menu bar as high as its titles need, the grid and the button below it. A change of
  // window style sets the bar's height behind the window's back: it is fitted again after one.
  void FitMenuBar();

 protected:
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kMenuBarHeight = 24;  // the bar's height, unless its titles need more
  void BuildControls();
  // The five value columns, equally wide, fill the grid's visible width right of column 0.
  void FitValueColumns();
  void ShowRow(int row);
  // The row's values (columns 1 to 5) on the parameters window's sliders; empty cells leave a
  // slider as it is.
  void SetSliders(int row);
  // The file dialogs' frame: the window hidden while the dialog is up.
  std::optional<QString> AskFile(bool save);
  // The run's parts.
  enum class RowEnd { Next, Stop, Error };
  RowEnd RunEffectRow(int row, int item, std::string& error);
  void RunCommand(int code, int row);
  // Swaps the panes without the command's guard (the run holds the render guard).
  void SwapPanes();
  void SetRunLook(bool running);
  void EndRun(RowEnd how, const std::string& error);
  bool running_ = false;
  bool stopAsked_ = false;
  bool placed_ = false;
  std::string folder_;
  TBitmap startSource_;
  // During a run: where the left pane's picture lies over the photo the run started from, as a
  // drawing lies over its photo (resized, turned, or a drawing swapped in); nothing once a
  // retrieve has put another picture there, and outside a run.
  std::optional<TRetouchPairing> leftOverStart_;
  std::array<bool, 3> options_{};  // frame, text, texture as the run found them
};

extern TForm14* Form14;
