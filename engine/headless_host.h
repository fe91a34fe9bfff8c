/*
 * Each query of EngineHost is answered from a public field, and each window action becomes a
 * counter, a recorded list or nothing. Three overrides do more. A user's SetParam raises
 * AbortRender, and so does a stop-at-percentage check while the label is not "100%". The
 * repository is built when it is first requested. Params and MaxLabels are read with at, so an
 * index outside 0..4 throws std::out_of_range.
 */
#pragma once
// A host without windows: the command-line tools run effects through it and tests fake the
// windows with it. Every value is a plain field that the caller sets; progress and texts are
// recorded instead of shown.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host.h"

class HeadlessHost : public EngineHost {
 public:
  HeadlessHost();
  ~HeadlessHost() override;

  std::array<int, 5> Params{};
  std::array<bool, 5> MaxLabels{};
  int Effect = 0;
  bool Soften = false;
  bool Texture = false;
  int TextureStrengthItem = 0;
  bool CustomBrush = false;
  bool Double15 = false;
  bool Double28 = false;
  TColor Background = clWhite;
  TColor FrameFill = clBlack;
  TFrameSettings Frame;
  TBitmap TransparentFrame;
  bool ParametersVisible = false;
  // Counts ShowParametersWindow calls; no window is shown.
  int ParametersShownAgain = 0;
  bool Painting4Custom = false;
  std::vector<TBitmap> Painting4Brushes;
  // Counts ShowStrokeButtons calls.
  int StrokeButtonsShown = 0;
  // Returned as RetouchStrength, which the host contract keeps within 5..100.
  int BrushStrength = 100;

  // Preview is 220 x 220 and PreviewResult is 200 x 200. Loader is a 111 x 111 32-bit frame that
  // the constructor makes fully transparent.
  TBitmap Source, Result, Preview, PreviewResult, Loader;
  TPoint Origin;
  int CropSize = 220;
  bool ResultVisible = true;

  // Progress as the main window would show it.
  bool Reporting = false;
  // Set by each ProgressSet and put back to 0 by ProgressBegin.
  int BarPosition = 0;
  // Written only by ProgressSet. StopAtPercentage raises AbortRender unless this reads exactly
  // "100%", so the empty label before any ProgressSet counts as unfinished.
  std::string PercentLabel;
  int StopPercentValue = 100;
  // Counts every StopAtPercentage call, whether or not it raised the stop flag.
  int StopChecks = 0;
  std::vector<std::string> Messages;
  std::vector<std::string> PreviewTexts;
  // Counts ProcessMessages calls; nothing else is pumped.
  int Pumps = 0;
  std::vector<bool> FinishingAnimation;  // every show (true) and hide (false) of the veil
  // Zero, unlike the base class's 25 ms, sets no shortest gap between pumps.
  int PumpInterval = 0;

  int Param(int k) override { return Params.at(k); }
  void SetParam(int k, int value, ParamChange how) override;
  bool ParamIsMax(int k) override { return MaxLabels.at(k); }
  int EffectIndex() override { return Effect; }
  void SetEffectIndex(int effect) override { Effect = effect; }
  bool SoftenEdges() override { return Soften; }
  bool TextureOn() override { return Texture; }
  int TextureItem() override { return TextureStrengthItem; }
  bool CustomBrushInUse() override { return CustomBrush; }
  bool DoubleStrokes15() override { return Double15; }
  bool DoubleStrokes28() override { return Double28; }
  TColor BackgroundColour() override { return Background; }
  TColor FrameFillColour() override { return FrameFill; }
  bool PreviewVisible() override { return ParametersVisible; }
  void ShowParametersWindow() override { ++ParametersShownAgain; }
  bool CustomBrushesLoaded() override { return Painting4Custom; }
  const std::vector<TBitmap>& CustomBrushes() override { return Painting4Brushes; }
  void ShowStrokeButtons() override { ++StrokeButtonsShown; }
  int RetouchStrength() override { return BrushStrength; }
  TFrameSettings FrameSettings() override { return Frame; }
  const TBitmap& CustomFrame() override { return TransparentFrame; }

  TBitmap& SourcePicture() override { return Source; }
  TBitmap& ResultPicture() override { return Result; }
  void RefreshResult() override {}
  void SetResultPicture(TBitmap picture) override { Result = std::move(picture); }
  void SetResultVisible(bool visible) override { ResultVisible = visible; }
  void ZoomTo100() override {}
  void CenterImages() override {}
  void ShowFinishingAnimation(bool on) override { FinishingAnimation.push_back(on); }
  // No panes: the control shows the picture at its natural size.
  int SourcePaneWidth() override { return Source.Width(); }

  TBitmap& PreviewImage() override { return Preview; }
  TBitmap& PreviewBitmap() override { return PreviewResult; }
  TPoint PreviewOrigin() override { return Origin; }
  int PreviewCropSize() override { return CropSize; }
  void RefreshPreview() override {}
  void PreviewText(const std::string& text, int x, int y, TColor colour) override;
  const TBitmap& LoaderFrame() override { return Loader; }

  void ProgressBegin() override;
  void ProgressSet(int position) override;
  void ProgressEnd() override;
  int StopPercent() override { return StopPercentValue; }
  void StopAtPercentage() override;

  void ProcessMessages() override { ++Pumps; }
  void SetCursor(TCursor) override {}
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  TRepository& Repository() override;
  int PumpIntervalMs() override { return PumpInterval; }

 private:
  // Owned here and built by the first Repository call.
  std::unique_ptr<TRepository> repository_;
};
