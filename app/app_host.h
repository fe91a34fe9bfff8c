#pragma once
// The engine host of the running program: it keeps the program-wide flags and answers the
// engine's questions from the windows. The parameters window's answers (sliders, options,
// effect) come from its controls; before it exists they come from the fields below.
#include <array>
#include <chrono>
#include <memory>

#include "engine/host.h"

class AppHost : public EngineHost {
 public:
  static AppHost& Instance();

  // The live preview is rendering; the render dispatcher waits while it is set. A flag of its
  // own: the effect index would read effect 0 as "not busy".
  bool PreviewBusy = false;

  // What the parameters window answers (it forwards here while it does not exist, as in tests
  // and tools): the current P0..P4 (also read by the save name), the effect and the options.
  std::array<int, 5> Params{};
  int Effect = 0;
  bool Soften = false, Texture = false;
  int TextureStrengthItem = 0;
  // The preview's crop and pictures. The windows that replace the source reset the crop here;
  // the parameters window's preview draws into PreviewPicture and keeps its result in
  // PreviewResult.
  TPoint Origin;
  int CropSize = 220;
  TBitmap PreviewPicture{220, 220}, PreviewResult{200, 200};

  void CreateRepository();

  int Param(int k) override;
  void SetParam(int k, int value, ParamChange how) override;
  bool ParamIsMax(int k) override;
  int EffectIndex() override;
  void SetEffectIndex(int effect) override;
  bool SoftenEdges() override;
  bool TextureOn() override;
  int TextureItem() override;
  bool CustomBrushInUse() override;
  bool DoubleStrokes15() override;
  bool DoubleStrokes28() override;
  TColor BackgroundColour() override;
  TColor FrameFillColour() override;
  bool PreviewVisible() override;
  void ShowParametersWindow() override;
  bool CustomBrushesLoaded() override;
  const std::vector<TBitmap>& CustomBrushes() override;
  void ShowStrokeButtons() override;
  void ShowReplayCaption(const std::string& caption) override;
  int RetouchStrength() override;
  TFrameSettings FrameSettings() override;
  const TBitmap& CustomFrame() override;

  TBitmap& SourcePicture() override;
  TBitmap& ResultPicture() override;
  void RefreshResult() override;
  void SetResultPicture(TBitmap picture) override;
  void SetResultVisible(bool visible) override;
  void ZoomTo100() override;
  void CenterImages() override;
  void ShowFinishingAnimation(bool on) override;
  int SourcePaneWidth() override;

  TBitmap& PreviewImage() override { return PreviewPicture; }
  TBitmap& PreviewBitmap() override { return PreviewResult; }
  TPoint PreviewOrigin() override { return Origin; }
  int PreviewCropSize() override { return CropSize; }
  void RefreshPreview() override;
  void PreviewText(const std::string& text, int x, int y, TColor colour) override;
  const TBitmap& LoaderFrame() override;

  void ProgressBegin() override;
  void ProgressSet(int position) override;
  void ProgressEnd() override;
  int StopPercent() override;
  void StopAtPercentage() override;

  void ProcessMessages() override;
  void SetCursor(TCursor cursor) override;
  void ShowMessage(const std::string& text) override;
  TRepository& Repository() override;

 private:
  AppHost() = default;
  std::unique_ptr<TRepository> repository_;
  TBitmap noFrame_;
  TBitmap loaderFrame_{111, 111, PixelFormat::pf32bit};
  bool hourGlass_ = false;
  std::chrono::steady_clock::time_point progressPainted_{};  // the bar's last repaint at once
};
