#pragma once
// The engine host of the running program: it keeps the program-wide flags and answers the
// engine's questions from the windows. State of windows that are not built yet (the
// parameters window's sliders and options) is kept here until they are.
#include <array>
#include <memory>

#include "engine/host.h"

class AppHost : public EngineHost {
 public:
  static AppHost& Instance();

  // The live preview is rendering; the render dispatcher waits while it is set.
  bool PreviewBusy = false;

  // Parameters window state (moves to the parameters window when it is built).
  std::array<int, 5> Params{};
  int Effect = 0;
  bool Soften = false, Texture = false;
  int TextureStrengthItem = 0;
  TPoint Origin;
  int CropSize = 220;
  TBitmap PreviewPicture{220, 220}, PreviewResult{200, 200};

  void CreateRepository();

  int Param(int k) override { return Params.at(k); }
  void SetParam(int k, int value, ParamChange how) override;
  bool ParamIsMax(int) override { return false; }
  int EffectIndex() override { return Effect; }
  void SetEffectIndex(int effect) override { Effect = effect; }
  bool SoftenEdges() override { return Soften; }
  bool TextureOn() override { return Texture; }
  int TextureItem() override { return TextureStrengthItem; }
  bool CustomBrushInUse() override { return false; }
  bool DoubleStrokes15() override { return false; }
  bool DoubleStrokes28() override { return false; }
  TColor BackgroundColour() override { return clWhite; }
  TColor FrameFillColour() override { return clBlack; }
  bool PreviewVisible() override;
  void ShowParametersWindow() override;

  TBitmap& SourcePicture() override;
  TBitmap& ResultPicture() override;
  void RefreshResult() override;
  void SetResultVisible(bool visible) override;
  void ZoomTo100() override;
  void CenterImages() override;

  TBitmap& PreviewImage() override { return PreviewPicture; }
  TBitmap& PreviewBitmap() override { return PreviewResult; }
  TPoint PreviewOrigin() override { return Origin; }
  int PreviewCropSize() override { return CropSize; }
  void RefreshPreview() override {}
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
  TBitmap loaderFrame_{111, 111, PixelFormat::pf32bit};
  bool hourGlass_ = false;
};
