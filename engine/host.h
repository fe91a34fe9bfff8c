#pragma once
// The engine's one window onto the program. Engines read the windows' state (sliders,
// options, flags, panes, progress display) only through this interface: the real windows
// implement it, tests and the command-line tools use a headless one. Rule for every host:
// while a render or a preview runs, nothing replaces or resizes the pictures it works on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

class TRepository;

// Who set a parameter: a user's change raises the stop flag and arms the preview; an effect's
// correction of its own sliders (P3 pulled down to P4 and the like) only stores the value.
enum class ParamChange { User, Correction };

enum class TCursor { Default, HourGlass };

// The frames window's choices as the frame step reads them. The fill colour is the parameters
// window's (`FrameFillColour`), shared with the brush-stroke engine.
struct TFrameSettings {
  bool On = false;          // "Add a frame" is ticked
  int Style = 0;            // 0 solid, 1 lined, 2 realistic, 3 coloured, 4 triptych, 5 brush strokes, 6 custom
  int Margin = 150;         // 0..5000 pixels
  int RealisticNumber = 1;  // 1..12
  int ColouredNumber = 1;   // 1..5
  int Tint[3] = {0, 0, 0};  // added to red, green and blue of a coloured frame, -255..255
  int Gap = 75;             // distance between the triptych's panels, 0..500
  bool AutoFit = true;      // the custom frame's transparent hole is searched for
  TColor LineColour = clWhite;
};

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Program-wide flags. The windows that own them in the user's eyes forward to these.
  bool Busy = false;             // a main-window render is running
  bool AbortRender = false;      // stop request
  bool BatchCancelled = false;   // the batch run was cancelled
  bool FinalizeRunning = false;  // the frame step is building the brush-stroke frame
  bool RetouchMode = false;      // the retouch brush is on
  bool NewPainting = true;       // painting 4 starts on a new canvas
  bool UsePlgBltRotation = false;

  // Mean colour of the current source picture (reference levels of some filters).
  std::int64_t MeanRed = 116, MeanGreen = 149, MeanBlue = 69;
  int SourceDpi = 300;
  int ResultWidth = 0, ResultHeight = 0;

  // --- Parameters window ---
  // P0..P4 (k = 0..4), read at the moment of use.
  virtual int Param(int k) = 0;
  virtual void SetParam(int k, int value, ParamChange how) = 0;
  // The value label of P1 (k = 1) or P2 (k = 2) reads exactly "MAX".
  virtual bool ParamIsMax(int k) = 0;
  virtual int EffectIndex() = 0;
  virtual void SetEffectIndex(int effect) = 0;
  // "Soften edges", paper texture on, and the texture strength item (0..2, -1 none).
  virtual bool SoftenEdges() = 0;
  virtual bool TextureOn() = 0;
  virtual int TextureItem() = 0;
  virtual bool CustomBrushInUse() = 0;  // paintings 7 and 8 use the user's brush
  virtual bool DoubleStrokes15() = 0;   // the "X 2" box of painting 7
  virtual bool DoubleStrokes28() = 0;   // the "X 2" box of painting 10
  virtual TColor BackgroundColour() = 0;  // the colour dialog of the parameters window
  virtual TColor FrameFillColour() = 0;
  // Preview mode: the parameters window is shown.
  virtual bool PreviewVisible() = 0;
  // The parameters window is shown again (emergence after its rejection limit).
  virtual void ShowParametersWindow() = 0;
  // The retouch brush's strength, 5..100, read at every stamp.
  virtual int RetouchStrength() = 0;
  // The frames window's settings and the user's transparent frame (32-bit, may be empty).
  virtual TFrameSettings FrameSettings() = 0;
  virtual const TBitmap& CustomFrame() = 0;
  // Painting 4's brushes from the custom brushes window (32-bit, 512 x 256) and the flag that it
  // paints with them. They count as in use only while the flag is set and the list holds one.
  virtual bool CustomBrushesLoaded() = 0;
  virtual const std::vector<TBitmap>& CustomBrushes() = 0;
  // A main-window run of painting 4 has recorded strokes: the parameters window offers their
  // high-resolution replay and SVG export.
  virtual void ShowStrokeButtons() {}

  // --- Panes ---
  virtual TBitmap& SourcePicture() = 0;  // the source pane's picture (the user's photo)
  virtual TBitmap& ResultPicture() = 0;  // the result pane's picture
  // Shows the result picture's current pixels on screen.
  virtual void RefreshResult() = 0;
  // Replaces the result pane's picture; the pane takes its size.
  virtual void SetResultPicture(TBitmap picture) = 0;
  virtual void SetResultVisible(bool visible) = 0;
  // Both panes at natural size with zoom 100 %, and centring of both pictures in their panes.
  virtual void ZoomTo100() = 0;
  virtual void CenterImages() = 0;
  // The veil over the result pane and the moving strip above it, shown while the frame step
  // paints its brush-stroke bands.
  virtual void ShowFinishingAnimation(bool on) {}
  // Width of the source pane's picture control: the source's width at the panes' zoom (the
  // source's own width while a render runs at 100 %).
  virtual int SourcePaneWidth() = 0;

  // --- Preview ---
  virtual TBitmap& PreviewImage() = 0;   // the 220 x 220 picture on the parameters window
  virtual TBitmap& PreviewBitmap() = 0;  // the preview's result, the crop's size
  virtual TPoint PreviewOrigin() = 0;
  virtual int PreviewCropSize() = 0;
  virtual void RefreshPreview() = 0;
  // Draws `text` into the preview picture at (x, y) in bold, in `colour`, without background.
  virtual void PreviewText(const std::string& text, int x, int y, TColor colour) = 0;
  // The busy spinner's current frame (32-bit, 111 x 111).
  virtual const TBitmap& LoaderFrame() = 0;

  // --- Progress display ---
  virtual void ProgressBegin() = 0;              // bar at 0 shown, status line hidden
  virtual void ProgressSet(int position) = 0;    // bar, "N%" label and taskbar, 0..100
  virtual void ProgressEnd() = 0;                // back to the status line
  virtual int StopPercent() = 0;                 // the stop-at-percentage value, 0 if none
  virtual void StopAtPercentage() = 0;           // the main window's stop-at-percentage check

  // --- Services ---
  virtual void ProcessMessages() = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual TRepository& Repository() = 0;
  // Shortest time between two message pumps at engine checkpoints, in milliseconds.
  virtual int PumpIntervalMs() { return 25; }
};

// The program's host; engines reach the windows only through it.
EngineHost& Host();
void SetHost(EngineHost* host);
