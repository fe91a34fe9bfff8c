#pragma once
// The main window: the source pane on the left, the result pane on the right, toolbar above,
// status bar below. It owns the two pictures and the undo history; the program's flags live in
// the engine host, which this window and the others forward to.
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSlider>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history.h"
#include "app/render/render.h"
#include "app/render/retouch.h"
#include "app/settings/settings.h"
#include "platform/qt/image_control.h"
#include "platform/qt/text_font.h"
#include "platform/qt/timer.h"

class AppHost;
class TAnimatedStrip;

// A pane's background: the patterned fill with the picture's drop shadow.
class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent, std::function<void(QPainter&)> paint)
      : QWidget(parent), paint_(std::move(paint)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<void(QPainter&)> paint_;
};

// TForm1: the main window.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Start-up and shut-down ---
  bool FirstIdle = true;
  bool SilentStart = false;  // "-silent": minimised, without a taskbar button
  QString CommandLineArgument;  // the first argument, loaded by the first idle (empty: none)
  std::string LanguageName = "void";
  bool NewImage = true;
  bool HasTaskbarProgress = false;
  bool ShowParamsOnIdle = false;
  bool FullScreenShown = false;
  bool LongFileNames = false;
  std::string OpenFolder, SaveFolder, ParamsFolder, SourcePath, LastSavedFile;
  std::string SourceFileName = "Atelvion image";
  int SourceWidth = 0, SourceHeight = 0;
  int SkinNumber = 3;  // window style: 1 Charcoal, 2 Slate, 3 Obsidian
  TSettings Settings;  // every stored value
  std::filesystem::path SettingsFile;
  static std::filesystem::path ProgramFolder();
  void AppIdle();
  void FormClose();
  void Quit1Click();

  // --- Panes and layout ---
  QMenuBar* ActionMainMenuBar1 = nullptr;  // full menu bar
  QMenuBar* ActionMainMenuBar2 = nullptr;  // render-time bar: cancel, save the current image
  QWidget* Panel1 = nullptr;               // toolbar
  QWidget* ScrollBox1 = nullptr;           // source pane
  QWidget* ScrollBox2 = nullptr;           // result pane
  TPaintBox* PaintBox1 = nullptr;
  TPaintBox* PaintBox2 = nullptr;
  TImage* Image1 = nullptr;  // source picture
  TImage* Image2 = nullptr;  // result picture
  QWidget* ResizeImage = nullptr;  // splitter
  QWidget* Panel2 = nullptr;       // status bar
  QLabel* Label1 = nullptr;        // status line
  QLabel* Label3 = nullptr;        // percentage during a render
  QLabel* Label4 = nullptr;        // name of the effect that made the result
  QProgressBar* ProgressBar1 = nullptr;
  QWidget* StopCursor = nullptr;        // stop-at-percentage marker
  QLabel* StopPercentEdit = nullptr;     // its percentage
  int SplitOffset = 0;
  void FormResize();
  void CenterImages();
  // Both panes at 100 % and natural size, placed as every zoom places them.
  void ZoomTo100();
  void BoundImages();
  // The status line's forms of the photo's line: "name - WxH - dpi dpi" with the name the photo
  // was opened under (SourceFileName), the same with the open dialog's file name (the resizes
  // of the photo; SourceFileName while no file was opened), and the resize window's
  // "name - WxH". The size is the recorded one (SourceWidth, SourceHeight).
  enum class TPhotoLine { Named, DialogFileName, WithoutResolution };
  // Writes the photo's line into the status line.
  void ShowSourceStatus(TPhotoLine form = TPhotoLine::Named);
  // Writes "name_HD - WxH" into the status line: the drawing shown is the high-resolution
  // replay of the photo named `ReplayName`, of that size.
  void ShowReplayStatus(int width, int height);
  // The line for the pictures shown: the replay's while the drawing is the replay, else the
  // photo's in the given form.
  void ShowStatusLine(TPhotoLine form = TPhotoLine::Named);
  // The stop marker stands at its percentage of the status bar's width.
  void PlaceStopMarker(bool layout);
  QWidget* Shape1 = nullptr;  // one-pixel frames around Panel1, ScrollBox2, ScrollBox1, Panel2
  QWidget* Shape2 = nullptr;
  QWidget* Shape3 = nullptr;
  QWidget* Shape4 = nullptr;
  TAnimatedStrip* Image6 = nullptr;  // moving strip over the result while the finishing step works
  TImage* Image7 = nullptr;          // translucent veil over the result meanwhile
  TAnimatedStrip* Image16 = nullptr;  // the same over the source while the source modification
  TImage* Image17 = nullptr;          // window applies its changes to the whole photo
  void ShowSourceWait(bool on);
  // Vertical guide lines drawn over each pane's background (splitter drag and sweeps).
  std::vector<int> GuideLines1, GuideLines2;
  void FormConstrainedResize();
  void FormPaint();
  void ResizeImageMouseMove(int x);  // x relative to the splitter
  void ResizeImageMouseUp(int x);
  void ResizeImageDblClick();
  // Keys as the window previews them; `keypad` tells the numeric keypad's + and - apart.
  void FormKeyDown(int key, bool keypad);
  void FormKeyUp(int key, bool keypad);
  void WirePanes();
  // Draws a pane's background into `b` (the paint box's size): the style's fill, the diagonal
  // hatch and, when `shadowOf` is given (the picture's place in the pane), its drop shadow.
  static void DrawPaneBackground(TBitmap& b, bool dark, int windowWidth, bool sourcePane, const QRect* shadowOf);

  // --- Zoom and pan ---
  QLabel* Label2 = nullptr;       // zoom shown on the toolbar
  QLineEdit* SkinEdit1 = nullptr;  // typed zoom
  QSlider* TrackBar3 = nullptr;    // the zoom factor, 5..1000 (hidden)
  int ZoomBeforeEffect = 100;
  int ZoomDirection = -1, ZoomStep = 1;
  bool KeyZoomActive = false;
  // Where the last zoom put a picture on one axis of its pane, and the exact point of the
  // picture (a fraction of its extent) it keeps under the pane's centre: the next zoom starts
  // from that point while the picture is still there, so that rounding never accumulates.
  struct ZoomAnchor {
    int box = 0, place = 0, extent = 0;
    double at = 0;
  };
  ZoomAnchor ZoomAnchors[2][2];  // [source, result][horizontal, vertical]
  void TrackBar3Change();
  void writezoomvalue();
  TTimer Timer3{"continuous zoom"};     // interval 0 while no continuous zoom runs
  TTimer AccelTimer{"pan inertia"};     // 100 ms while the pictures glide after a fling
  TTimer Timer2{"full screen closed"};  // one-shot armed when the full-screen view closes
  bool Panning = false;       // a left-button drag is moving both pictures
  bool TextDragging = false;  // the overlay text is being dragged
  bool CropMode = false;      // the crop tool is armed: the next press starts a crop
  int DragLastX = 0, DragLastY = 0;        // last cursor position of a pan, screen coordinates
  int PanVelocityX = 0, PanVelocityY = 0;  // pixels per inertia tick
  bool ResultHintEnabled = true;
  QString ResultHint;  // "Double-click for full screen preview"
  void FormMouseWheel(int delta);
  void Timer3Timer();
  void AccelTimerTimer();
  void Timer2Timer();
  void Label2Click();
  // Enter and Esc in the zoom edit; true when the key was consumed. Either gives the keyboard
  // back to the window.
  bool SkinEdit1KeyPress(int key);
  void GiveKeyboardBack();
  void HideZoomEdit();  // hides the zoom edit and rewrites the zoom label
  void Panel1MouseMove(int x);
  void KeypadZoomStart(int direction);  // 1 out, 3 in
  void KeypadZoomStop();
  // Toolbar zoom operations; `button` is the mouse button that triggered them.
  void BeginContinuousZoom(int direction, Qt::MouseButton button);
  void EndContinuousZoom();
  void ZoomStepOut();
  void ZoomStepIn();
  void ZoomActualSize();
  void ZoomFit();
  void StopInertia();
  void Image1MouseDown(QMouseEvent* e);
  void Image1MouseMove(QMouseEvent* e);
  void Image1MouseUp(QMouseEvent* e);
  void Image2MouseDown(QMouseEvent* e);
  void Image2MouseMove(QMouseEvent* e);
  void Image2MouseUp(QMouseEvent* e);
  void WireZoom();

  // --- Crop, text dragging and full-screen entry ---
  // The crop tool: armed by the toolbar, one rectangle dragged on either picture, a question,
  // then that picture cut down to the rectangle (one undo step). The rectangle is shown over
  // the picture control; the picture itself is not touched until the cut.
  bool CropDragging = false;
  int CropStartX = 0, CropStartY = 0;  // the press, in picture pixels
  TImage* CropImage = nullptr;          // the picture being cropped
  TBitmap CropHighlightCopy;            // the picture lightened: the rectangle's inside
  void CropStart();
  // The part of a width x height picture kept by a drag from `start` to `end` (picture pixels,
  // either may lie outside the picture): both corner pixels included, clipped to the picture,
  // never less than one pixel. Right and bottom are exclusive.
  static TRect CropRectangle(TPoint start, TPoint end, int width, int height);
  // The picture pixel under a position on a picture control at the current zoom.
  TPoint PicturePixel(QPoint controlPos) const;
  // Moves both pictures 4 pixels when the cursor (in `box`'s coordinates) is within 10 pixels
  // of the box's edge and `image` extends beyond that edge.
  void EdgeScroll(QWidget* box, TImage* image, QPoint cursor);
  void CropPress(TImage* image, QMouseEvent* e);
  void CropMove(TImage* image, QMouseEvent* e);
  void CropRelease(TImage* image, QMouseEvent* e);
  // Dragging the overlay text of the text window across the result picture: the text
  // rectangle is (TextX, TextY) and the measured size of the text, both ends included.
  bool OverTheText(TPoint pixel) const;  // false while the text window is hidden
  // A left press that started a pan on the text turns it into a text drag.
  void TextDragPress(QMouseEvent* e);
  // The text centred on the pointer through the text window's position bars.
  void TextDragMove(QMouseEvent* e);
  // A double-click shows the source or the result on the full-screen window.
  void Image1DblClick();
  void Image2DblClick();
  // Where a picture control of `control`'s size is shown on a screen of `screen`'s size:
  // the whole screen when the shapes are close, else fitted to the screen's width or height
  // and centred the other way. A control side of 0 takes the shape from `picture`; the result
  // is at least 1 x 1.
  static QRect FullScreenFit(QSize screen, QSize control, QSize picture);
  // --- Retouch brush strokes ---
  // In retouch mode a press on the result picture starts a stroke, moves with the left button
  // stamp the brush, and the release draws the effect under the stroke and blends it in: one
  // undo step per stroke. The whole stroke holds the render guard.
  bool RetouchStrokeActive = false;
  // Retries a release that came while something else was drawing or a stop was pending.
  TTimer RetouchTimer{"retouch stroke end"};
  void RetouchTimerTimer();
  // Ends a stroke under way without drawing (retouch mode ended, the result changed): the
  // result as before the stroke, no step.
  void CancelRetouchStroke();
  // The result pane's cursor: the retouch cursor built by the parameters window, or the hand.
  // A cursor larger than the display takes is drawn over the pane instead.
  void ShowRetouchCursor(bool on);
  // Moves the pictures when the pointer nears the result pane's edges; (x, y) in the pane.
  void RetouchEdgeScroll(int x, int y);

  // --- What made the drawing shown ---
  // The name of the effect that made the drawing shown (empty for a copy of the photo), which
  // Label4 shows; never the effect merely picked in the list. Text, crops, resizes and
  // inversion keep it; a retouch stroke names the effect it drew with. Every result step
  // records it, so that undo and redo bring back the name of the drawing they bring back.
  std::string ResultCaption;
  // The drawing shown is the high-resolution replay of painting 4's strokes (or a crop, a turn,
  // text or strokes on it), made from the photo named ReplayName: set by the high-resolution
  // window's OK (`ReplayDrawn`), cleared by whatever replaces or resamples the drawing, and kept
  // with every result step of the history. It belongs to the drawing: a step that changes the
  // photo alone leaves it.
  bool ResultIsReplay = false;
  std::string ReplayName;
  // The drawing shown is the replay just made from the photo shown: the status line says so.
  void ReplayDrawn();
  // The drawing shown is no longer the replay (another drawing, a resample of it): the status
  // line tells the photo again.
  void EndReplay();
  // While a script's last pass frames, textures and writes its text on the run's last drawing
  // (as "Frame, texture and text only" on that drawing made the source), that drawing's name:
  // the pass leaves it. Empty otherwise.
  std::string FinishedDrawingCaption;
  // The drawing shown was replaced by one the effect named `caption` made (empty: by none, a
  // copy of the photo or a stored picture): the status bar names it, and it is no replay.
  void DrawingReplaced(const std::string& caption = {});

  // --- Undo history ---
  THistory History;
  // Where the drawing lies over the photo for the retouch brush, as the last drawing, crop or
  // resize left it; none when a command changed the pictures otherwise (the brush then takes
  // the pairing the two pictures have as made). Every step of the history keeps it.
  std::optional<TRetouchPairing> RetouchPairing;
  // The pictures were replaced, turned or resized apart: the drawing shown is no longer the one
  // painting 4's strokes made, and its pairing is the pictures' own again.
  void PicturesReplaced();
  QAction* Annuler1 = nullptr;  // Undo, Ctrl+Z
  QAction* Rtablir1 = nullptr;  // Redo, Ctrl+Alt+Z
  // Records the source (kind 1) or the result (kind 2) as a new step.
  void SaveToHistory(int kind);
  // The same, pumping events between bands of the snapshot's encoding, so that a large result
  // does not hold the window up.
  void SaveToHistoryPumping(int kind);
  void undo();
  void redo();
  // `caption`, an effect's name in any language, as the language shown now names that effect;
  // a text that names no effect stays as it is.
  static std::string InCurrentLanguage(const std::string& caption);
  // The language changed: the status bar names the result's effect in the new one at once.
  void NameResultInCurrentLanguage();
  // The menu bars' and menus' font: the application's family (which follows the language) at a
  // size that follows the screen.
  void SetMenuFonts();
  void Annuler1Click();
  void Rtablir1Click();

  // --- Window styles ---
  // Insert: Charcoal -> Obsidian -> Slate -> Charcoal, only while no render runs.
  void NextWindowStyle();
  // The "Change window style" choices; checkable, one of them checked.
  QAction* Carbon1 = nullptr;    // "Charcoal"
  QAction* Slate1 = nullptr;     // "Slate"
  QAction* Obsidian1 = nullptr;  // "Obsidian"
  void Carbon1Click();
  void Slate1Click();
  void Obsidian1Click();
  // What the current style shows in windows built on top of it: the menus' light icons (dark
  // style), the parameters window's arrow (its name and picture, also given to the frames and
  // text windows' arrows), the preview's inner shadow and the pair of toolbar reflections.
  bool NegativeMenuIcons = false;
  std::string StyleArrow, StyleInnerShadow;
  std::string StyleReflections[2];
  TBitmap DownArrow;
  QCursor PaneCursor;  // the hand over both pictures
  // Makes the style actions and gives both picture controls the hand cursor.
  void WireStyles();

  // --- Picture input and output ---
  // Commands, bound to their shortcuts on the window until the menu bar carries them.
  QAction* Openpicture1 = nullptr;         // Open a picture, Ctrl+O
  QAction* Savedrawing1 = nullptr;         // Save the drawing as..., Ctrl+S
  QAction* Savecurrentimage1 = nullptr;    // save the drawing while a render runs
  QAction* Copierpressepapier1 = nullptr;  // Copy drawing to clipboard, Ctrl+C
  QAction* Collerpressepapier1 = nullptr;  // Paste image from clipboard, Ctrl+V
  QAction* papierpeint1 = nullptr;         // Set the drawing as wallpaper, Ctrl+W
  // The name of the current picture file as the open dialog holds it (the resize operation
  // shows it); set by the open command and the shared loader.
  QString OpenDialogFileName;
  // Where the file dialogs start: the current picture file's folder, else the last folder a
  // picture was opened from; empty when neither exists.
  QString PhotoFolder() const;
  // Where a save dialog starts: `proposed` in the folder of the last save, else in the photo's.
  QString SaveDialogStart(const std::string& proposed) const;
  // Rises with every new source picture, so that a download arriving later is dropped.
  int PictureGeneration = 0;
  QObject* PendingDownload = nullptr;  // the download started from the command line, if any
  void Openpicture1Click();
  // Loads a BMP, JPEG or PNG file into both panes; false (and a message) when it could not.
  bool LoadImageFile(const std::string& fileName);
  void LoadImageatStartup(const QString& argument);
  void Colleruneimagedepuislepressepapier1Click();
  void FilesDropped(const QStringList& files);
  void Savepicture1Click();
  void Saveinprogress1Click();
  void Copierledessindanslepressepapier1Click();
  void EnregistrerenfonddcranWindows1Click();
  // The downloaded data of `address` arrived (`error` empty) or failed.
  void DownloadArrived(int generation, const QString& address, const QByteArray& data, const QString& error);
  void WirePictureInOut();
  // Output names. The proposal of the save command and of the save while drawing; every
  // proposal ends in ".jpg" to match the JPEG format chosen first.
  static std::string ProposedSaveName(const std::string& sourceFileName, bool longNames, const std::string& effect,
                                      const std::array<int, 5>& params);
  static std::string ProposedInProgressName(const std::string& sourceFileName, int percent);
  // The save command's proposal for the picture shown now (its name, the chosen effect and its
  // parameters); the SVG export proposes the same name with its own extension.
  std::string ProposedResultName() const;
  // Save format by the dialog's filter index (1 JPEG, 2 PNG, 3 BMP), and the name written:
  // the format's extension is appended unless the name already ends in it (any case).
  static std::string SaveFileName(int filterIndex, const std::string& chosen);
  // The format written: the chosen name's extension when it is one the program writes (".jpg",
  // ".jpeg", ".png", ".bmp", any case), so that the typed name is kept; otherwise the file type
  // chosen in the dialog (`chosenFilter`, 0 when none), JPEG when there is none either.
  static int SaveFilterIndex(const std::string& chosen, int chosenFilter);

  // --- The render guard ---
  // A render is one guarded span: from its request (the press of "Draw !", a batch row, a
  // script row) until the dispatcher's tail has run, and for the whole of a retouch stroke.
  // Busy alone does not cover it: several engines clear Busy at their own end while the
  // finishing step still pumps events. Every picture command (open, paste, drop, crop, rotate,
  // swap, invert, undo, redo, ...) begins with `if (RenderGuarded()) return;`; a change that must
  // not be lost (a language or window style choice) waits with AfterRender instead.
  //
  // Requests a render: arms Timer1 (the requester sets the flags its Part asks for). The span
  // is open while Timer1 is armed and while the dispatcher runs.
  void RequestRender(int intervalMs);
  // True while a render is requested, running or finishing, or an effect holds Busy.
  bool RenderGuarded() const;
  // Holds the guard for a render that runs outside the dispatcher (a retouch stroke).
  class RenderSpan {
   public:
    explicit RenderSpan(TForm1& form);
    ~RenderSpan();
    RenderSpan(const RenderSpan&) = delete;
    RenderSpan& operator=(const RenderSpan&) = delete;

   private:
    TForm1& form_;
  };
  // Runs `action` now when no render is guarded, otherwise once the guarded span has ended.
  void AfterRender(std::function<void()> action);

  // --- The end of a render ---
  // How the dispatcher's tail ended a requested render.
  struct TRenderEnd {
    enum class Outcome {
      Completed,      // drawn to its end and recorded
      Stopped,        // stopped on request: the picture as far as it got, recorded
      Failed,         // failed or not available: the previous result is back, nothing recorded
      NotDispatched,  // a stop came before anything was drawn (before the render began, or
                      // before its method drew): the earlier result stays, nothing recorded
    };
    Outcome outcome = Outcome::Completed;
    std::string message;  // why it failed
  };
  // The end-of-render notice, called once at the end of the dispatcher's tail while the render's
  // span is still held, so that nothing else can touch the panes first. While it is set, a
  // failure's message (the engine's own included) goes to it instead of a message box.
  std::function<void(const TRenderEnd&)> RenderEnded;
  // True (and the text kept for the notice) when a render's message is to go to the notice.
  bool TakeRenderMessage(const std::string& text);
  // Listens for the end of the next render for as long as it lives; `atEnd` runs inside the
  // notice. Batch files and script rows wait with it.
  class RenderWatch {
   public:
    explicit RenderWatch(TForm1& form, std::function<void(const TRenderEnd&)> atEnd = {});
    ~RenderWatch();
    RenderWatch(const RenderWatch&) = delete;
    RenderWatch& operator=(const RenderWatch&) = delete;
    bool Ended() const { return ended_; }
    const TRenderEnd& End() const { return end_; }
    // Processes events until the render has ended. A stop raised while the render is requested
    // but not begun withdraws the request (the flag is not left to the idle, which never runs
    // inside a nested loop): the wait ends NotDispatched.
    const TRenderEnd& Wait();

   private:
    TForm1& form_;
    std::function<void(const TRenderEnd&)> previous_;
    bool ended_ = false;
    TRenderEnd end_;
  };

  // --- Render timers ---
  TTimer Timer1{"render"};       // render trigger (interval 0 = idle)
  TTimer PercentTimer{"stop at percentage"};
  TTimer MaxForm1Timer{"maximise"};

  // --- Drawing: dispatch, cancel and stop at a percentage ---
  // The render timer's tick: waits while a stop request or a live preview is pending, then runs
  // the current effect, restores the zoom and records the result as an undo step.
  void Timer1Timer();
  // The effect method: guard, the effect's own preparation and engine, the finishing step.
  // Completed when the effect drew (to its end or until stopped); Failed when it failed, or
  // its method gave up and told the user; NotDispatched when a stop came before it drew
  // anything. The two last put the earlier result back.
  TRenderEnd::Outcome ProcessEffect(int effect);
  // The finishing step: the stop path, the frame step, the text overlay while "Add text" is
  // ticked, and the shrunk parameters window kept so.
  void Finalize();
  // The veil over the result and the moving strip, while the frame step paints its bands.
  void ShowFinishingAnimation(bool on);
  // Draws `text` on `canvas` at (x, y) in `font`, antialiased: the glyphs are drawn at twice the
  // size onto the background doubled, and every 2 x 2 block averaged back, so that every pixel
  // no glyph touches keeps its exact value. The rectangle changed is the text's width + 10 by
  // its height, clipped to the picture.
  static void WriteAntiAlias(TBitmap& canvas, const TTextFont& font, int x, int y, const QString& text);
  // The finishing step is writing the text: the text window may draw inside the render's span.
  bool FinishingText = false;
  // --- Frames ---
  int FrameStyleIndex = 1;  // the frames window's style; negative means style 0
  TBitmap TransparentFrame;  // the custom frame (32-bit with alpha)
  // Replaces the effect methods for tests: called instead of the render library's method.
  std::function<MethodEnd(int effect)> EffectMethodHook;
  QAction* CancelProcess1 = nullptr;  // "Interrupt process (ESC)", on the render-time bar
  bool StopMarkerDragging = false;
  bool ShuttingDown = false;  // the main window is closing: no answer withdraws the stop
  void Canceloperation1Click();
  void PercentTimerTimer();
  // Esc while a render or a script run is under way: the stop question.
  void EscapeDuringRender();
  // "Do you really wish to stop the process?"; true for OK.
  bool AskStopQuestion();
  void StopCursorMouseDown();
  void StopCursorMouseMove(int panelX);
  void StopCursorMouseUp();
  void Panel2MouseEnter();
  void Panel2MouseLeave();
  // The every-idle steps that follow the pointer: toolbar highlight and stop marker, and the
  // parameters window shown again after a render.
  void RenderIdleSteps();
  void WireRender();

  // --- Commands: menu bar, pop-up menus, quick picture operations ---
  QMenu* PopupActionBar1 = nullptr;  // source pane: open, paste
  QMenu* PopupActionBar2 = nullptr;  // result pane: save, copy, swap
  QAction *Impression1 = nullptr, *Quitter1 = nullptr, *Intervertir1 = nullptr, *ModifySource1 = nullptr,
          *ResizeSource1 = nullptr, *RotRight1 = nullptr, *RotLeft1 = nullptr, *AutoContrast1 = nullptr,
          *Invert1 = nullptr, *Dessin1 = nullptr, *AjouterTexte1 = nullptr, *Batch1 = nullptr,
          *Scripting1 = nullptr, *Onlinehelp1 = nullptr, *Check4update1 = nullptr, *Thx1 = nullptr,
          *Apropos1 = nullptr, *Coffee1 = nullptr;
  std::vector<QAction*> LanguageActions;
  // No printer at all can be set up: the print command and its toolbar icon are greyed.
  void DisablePrinting();
  void BuildMenus();
  void Imprimer1Click();
  void Swap1Click();
  void ModifySourceImage1Click();
  void Redimensionnerlimagesource1Click();
  void Rotateright1Click();
  void Rotateleft1Click();
  void RotateBoth(int angle);
  // The quarter turn of both pictures itself, without the command's guard (a script step).
  void TurnPanes(int angle);
  void Automaticcontrast1Click();
  // Changes the source in place as one busy step with the hourglass, then records it.
  void AdjustSource(const std::function<void(TBitmap& source)>& adjust);
  void Invert1Execute();
  void NegativeImages();
  void Sketchit1Click();
  void Ajoutdetexte1Click();
  void Batchprocessing1Click();
  void Script1Click();
  void Aideenligne1Click();
  void CheckforupdateClick();
  // The manual update check (every outcome told) and the silent one of start-up.
  void Check4Update();
  void Check4Update2();
  class TUpdateCheck* UpdateCheck = nullptr;
  void Remerciements1Click();
  void About2Click();
  void Unpetitcaf1Click();
  void PayPal();
  // The resize itself, called by the resize window's OK; false when there was not enough
  // memory (the user has been told and nothing changed).
  bool resizesource(int w, int h);

  // --- Toolbar ---
  std::array<TImage*, 17> Icons{};  // icon1..icon17 (index 0 is icon1)
  // Reflection1, reflection2 (Charcoal), Reflection3, Reflection4 (Slate), Reflection5,
  // Reflection6 (Obsidian): the style's pair is shown.
  std::array<TImage*, 6> Reflections{};
  TImage* icon5off = nullptr;
  TImage* icon6off = nullptr;
  QLabel* highlight = nullptr;
  Qt::MouseButton ToolbarButton = Qt::NoButton;
  void BuildToolbar();
  void PlaceToolbarIcons();
  // The icon under x (the main window's client coordinates), 1..17, or 0.
  int IconIndexAt(int x) const;
  void ShowIconHint(QWidget* icon);
  void HideIconHighlight();
  void highlightMouseDown(int x, Qt::MouseButton button);
  void highlightMouseUp(int x, Qt::MouseButton button);
  // Undo and redo icons follow the history's availability.
  void ShowUndoIcons();

 protected:
  void resizeEvent(QResizeEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void BuildControls();
  void AnimateSplash();
  void PaintPane(QPainter& p, bool source);
  void FirstIdleStartUp();
  void BuildHistoryActions();
  void RestoreFromHistory(THistoryRestore restored);
  // Label4 := ResultCaption followed by three blanks (empty without a caption).
  void ShowResultCaption();
  // Label4 ends at the status bar's right end, wide enough for its whole text.
  void PlaceResultCaption();
  void StepHistory(bool forward);
  void ShowHistoryAvailability();
  void ApplyWindowStyle(int number);
  void RunAfterRender();
  void RetouchPress(QMouseEvent* e);
  void RetouchMove(QMouseEvent* e);
  void RetouchRelease(QMouseEvent* e);
  bool RetouchEndMayRun() const;
  void EndRetouchStroke();
  void FollowRetouchRing(QPointF control);
  std::unique_ptr<RenderSpan> retouchSpan_;
  TRetouchStroke retouchStroke_;
  int retouchStrokeId_ = 0;
  bool retouchStarting_ = false, retouchEnding_ = false, retouchReleasePending_ = false;
  TPoint retouchRelease_;
  std::optional<TPoint> retouchTrail_;  // where the left button's drag last stamped
  QWidget* retouchRing_ = nullptr;  // the cursor drawn over the pane when the display refuses it
  // A failure's message: to the end-of-render notice when one listens, else in a box.
  void ReportRenderFailure(const std::string& message);
  // The full-screen entry's common part: `pane`'s picture fitted to the primary screen.
  void ShowFullScreen(TImage* pane);
  // The crop tool disarmed: flags, rectangle and cursors as before it was armed.
  void EndCrop();
  int renderSpans_ = 0;
  bool dispatching_ = false;
  std::string renderFailure_;
  std::vector<std::function<void()>> afterRender_;
};

extern TForm1* Form1;
