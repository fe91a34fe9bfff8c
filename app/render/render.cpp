#include "app/render/render.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "app/render/effects.h"
#include "engine/contract.h"
#include "engine/effects/abstract.h"
#include "engine/effects/cartoon_1.h"
#include "engine/effects/cartoon_2.h"
#include "engine/effects/emergence.h"
#include "engine/effects/high_resolution_replay.h"
#include "engine/effects/painting_1.h"
#include "engine/effects/painting_10.h"
#include "engine/effects/painting_2.h"
#include "engine/effects/painting_4.h"
#include "engine/effects/painting_7_and_oil_pastel.h"
#include "engine/effects/painting_8.h"
#include "engine/effects/painting_9.h"
#include "engine/effects/pen_and_ink.h"
#include "engine/effects/pencil_sketch.h"
#include "engine/effects/pencil_sketch_5.h"
#include "engine/effects/photo_effects.h"
#include "engine/effects/pixelation_and_coloured_dots.h"
#include "engine/effects/region_growing.h"
#include "engine/text_list.h"
#include "engine/operations/filters.h"
#include "engine/operations/geometry.h"
#include "engine/progress.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/memory.h"

namespace {
struct RunnerRow {
  int effect;
  MethodEnd (*method)();
  void (*preview)(TBitmap& crop, TBitmap& p);
};

// One row per effect whose engine is built, in effect-index order.
const RunnerRow kRunners[] = {
    {0, ProcessPencilSketch, PreviewPencilSketch},
    {1, ProcessSobelFilter, PreviewSobelFilter},
    {2, ProcessColourSobel, PreviewColourSobel},
    {3, ProcessPenandInkSketch, PreviewPenandInkSketch},
    {4, ProcessPainting, PreviewPainting},
    {5, ProcessPainting2, PreviewPainting2},
    {6, ProcessPainting3, PreviewPainting3},
    {7, ProcessPainting4, PreviewPainting4},
    {8, ProcessRegionGrowing, PreviewRegionGrowing},
    {9, ProcessRegionGrowing, PreviewRegionGrowing},
    {10, ProcessColouredSquares, PreviewColouredSquares},
    {11, ProcessColouredCircles, PreviewColouredCircles},
    {12, ProcessVivify, PreviewVivify},
    {13, ProcessAlphaBlend, PreviewAlphaBlend},
    {14, ProcessNoFilter, PreviewNoFilter},
    {15, ProcessRandomStrokes, PreviewRandomStrokes},
    {16, ProcessPencilStrokes, PreviewPencilStrokes},
    {17, ProcessCartoonify, PreviewCartoonify},
    {18, ProcessColourInk, PreviewColourInk},
    {19, ProcessSepia, PreviewSepia},
    {20, ProcessExpressivePainting, PreviewExpressivePainting},
    {21, ProcessPenandInkSketch2, PreviewPenandInkSketch2},
    {22, ProcessRandomPolygons, PreviewRandomPolygons},
    {23, ProcessNewPencilSketch, PreviewNewPencilSketch},
    {24, ProcessPencilSketch5, PreviewPencilSketch5},
    {25, ProcessShadedTriangles, PreviewShadedTriangles},
    {26, ProcessHalfToneLines, PreviewHalfToneLines},
    {27, ProcessPainting9, PreviewPainting9},
    {28, ProcessPainting10, PreviewPainting10},
    {29, ProcessAbstract, PreviewAbstract},
};

constexpr bool kFinish = true, kAsDrawn = false;
using P = TBitmap&;
int Pk(int k) { return Host().Param(k); }

void DrawPainting4Patch(P s, P d, std::optional<std::vector<TAngledRect>>* strokes = nullptr) {
  RenderPainting4(s, d, Pk(0), Pk(1), Pk(2), Pk(3), Pk(4), 1, true, nullptr, strokes);
}
// Painting 4's strokes on the photo's part stamped again at the drawing's scale onto the
// background, as the high-resolution replay paints the whole drawing: its marks take the size
// and crispness of those around them, which an enlarged patch would smear.
std::optional<TBitmap> ReplayPainting4Patch(P s, P d, const TPatchPlacement& at) {
  std::optional<std::vector<TAngledRect>> strokes;
  DrawPainting4Patch(s, d, &strokes);
  if (!strokes) return std::nullopt;
  TBitmap box(at.Width, at.Height);
  box.Fill(Host().BackgroundColour());
  ReplayStrokesOnto(box, *strokes, at.X, at.Y, at.ScaleX, at.ScaleY);
  return box;
}

// The retouch brush's case of each effect, in effect-index order (see PatchCase). The patch
// renders read the sliders as the full renders do, unless a row passes them.
const PatchCase kPatchCases[] = {
    {0, PatchPencilSketch, kAsDrawn},
    {1, [](P s, P d) { RenderPencilSketch2(s, d); }, kAsDrawn},
    {2, [](P s, P d) { RenderPencilSketch3(s, d); }, kAsDrawn},
    {3, RenderPenAndInk1Retouch, kAsDrawn},
    {4, [](P s, P d) { RenderPainting(s, d); }, kFinish},
    {5, [](P s, P d) { RenderPainting2(s, d, Pk(0), Pk(1), Pk(2), Pk(3), Pk(4)); }, kFinish},
    {6, PatchPainting3, kAsDrawn},
    {7, [](P s, P d) { DrawPainting4Patch(s, d); }, kFinish, ReplayPainting4Patch},
    {8, [](P s, P d) { RenderRegionGrowing(s, d, "Watercolor"); }, kFinish},
    {9, [](P s, P d) { RenderRegionGrowing(s, d, "Impasto"); }, kFinish},
    {10, [](P s, P d) { RenderColouredSquares(s, d); }, kFinish},
    {11, [](P s, P d) { RenderColouredCircles(s, d); }, kFinish},
    {12, RenderVivify, kFinish},
    {13, [](P s, P d) { BlendWithSource(s, d); }, kFinish},
    {14, [](P, P) {}, kFinish},
    {15, [](P s, P d) { RenderRandomStrokes(s, d, Pk(0), Pk(1), Pk(2), Pk(3), Pk(4)); }, kFinish},
    {16, [](P s, P d) { RenderPencilStrokes(s, d); }, kFinish},
    {17, [](P s, P d) { RenderCartoonify(s, d); }, kFinish},
    {18, RenderColourInk, kFinish},
    {19, RenderSepia, kFinish},
    {20, RenderExpressivePainting, kFinish},
    {21, PatchPenandInkSketch2, kFinish},
    {22, RenderRandomPolygons, kFinish},
    {23, PatchNewPencilSketch, kAsDrawn},
    {24, [](P s, P d) { RenderPencilSketch5(s, d); }, kAsDrawn},
    {25, RenderShadedTriangles, kFinish},
    {26, PatchHalfToneLines, kAsDrawn},
    {27, [](P s, P d) { RenderPainting9(s, d, Pk(0), Pk(1), Pk(2), Pk(3), Pk(4)); }, kFinish},
    {28, [](P s, P d) { RenderPainting10(s, d, Pk(0), Pk(1), Pk(2), Pk(3), Pk(4), true); }, kFinish},
    {29, [](P s, P d) { RenderAbstract(s, d, Pk(0), Pk(1)); }, kFinish},
};

const PatchCase* PatchCaseOf(int effect) {
  for (const PatchCase& c : kPatchCases)
    if (c.effect == effect) return &c;
  return nullptr;
}

const std::vector<EffectRunner>& Runners() {
  static const std::vector<EffectRunner> runners = [] {
    std::vector<EffectRunner> all;
    for (const RunnerRow& r : kRunners) all.push_back({r.effect, r.method, r.preview, PatchCaseOf(r.effect)});
    return all;
  }();
  return runners;
}
}  // namespace

std::span<const EffectRunner> EffectRunners() { return Runners(); }

const EffectRunner* FindEffectRunner(int effect) {
  for (const EffectRunner& r : Runners())
    if (r.effect == effect) return &r;
  return nullptr;
}

const PatchCase* FindPatchCase(int effect) {
  const EffectRunner* runner = FindEffectRunner(effect);
  return runner ? runner->patch : nullptr;
}

void RunPatchCase(const PatchCase& c, TBitmap& src, TBitmap& dst) {
  c.draw(src, dst);
  if (c.finish) FinishEffect(dst, dst);
}

std::optional<TBitmap> RunPatchCaseAt(const PatchCase& c, TBitmap& src, TBitmap& dst, const TPatchPlacement& at) {
  if (!c.atDrawingScale) {
    RunPatchCase(c, src, dst);
    return std::nullopt;
  }
  std::optional<TBitmap> box = c.atDrawingScale(src, dst, at);
  if (!c.finish) return box;
  // The replay stamps its strokes without the finishing step; a drawing the photo's painting
  // was enlarged into (a script's resize) carries it, and so does its patch.
  if (!box)
    FinishEffect(dst, dst);
  else if (!at.Replay)
    FinishEffect(*box, *box);
  return box;
}

std::string EffectNotAvailableMessage(int effect) {
  // Every effect of the table has its runner, so only a number from outside (a damaged
  // settings or script file) lands here.
  return CurrentTextWith(kTextNoSuchEffect, {std::to_string(effect)});
}

TBitmap WorkingCopy(const TBitmap& picture) {
  CheckAllocation(picture.Stride() * std::size_t(picture.Height()));
  return CopyPumping(picture);
}

void BeginOnSourceCopy() {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  h.ResultPicture() = h.SourcePicture();
  h.CenterImages();
  Pump();  // after a copy of a whole picture
}

void ShowSourceInResult() {
  EngineHost& h = Host();
  h.ZoomTo100();
  h.ResultPicture() = h.SourcePicture();
  h.ResultWidth = h.SourcePicture().Width();
  h.ResultHeight = h.SourcePicture().Height();
  h.CenterImages();
  h.RefreshResult();
  Pump();  // after a copy of a whole picture
}

MethodEnd DrawFinishedFromCopy(void (*engine)(TBitmap& src, TBitmap& dst)) {
  EngineHost& h = Host();
  h.Busy = true;
  h.ZoomTo100();
  // The result pane keeps the earlier result while the engine draws.
  h.CenterImages();
  TBitmap work = WorkingCopy(h.SourcePicture());
  TBitmap drawing(work.Width(), work.Height());
  engine(work, drawing);
  h.ResultPicture() = std::move(drawing);
  return MethodEnd::Finalize;
}

namespace {
// Both overloads of DrawOverSource: only the engine's view of its copy differs.
template <typename Engine>
MethodEnd DrawOverSourceCopy(const Engine& engine) {
  BeginOnSourceCopy();
  // The engine reads its source between pumps (or changes it): it gets a copy of its own.
  TBitmap source = WorkingCopy(Host().SourcePicture());
  Pump();
  TBitmap drawing(source.Width(), source.Height());
  engine(source, drawing);
  FinishEffect(drawing, Host().ResultPicture());
  return MethodEnd::Finalize;
}
}  // namespace

MethodEnd DrawOverSource(const std::function<void(const TBitmap& src, TBitmap& dst)>& engine) {
  return DrawOverSourceCopy(engine);
}

MethodEnd DrawOverSource(void (*engine)(TBitmap& src, TBitmap& dst)) { return DrawOverSourceCopy(engine); }

MethodEnd EndWithoutMemory(int stages) {
  EngineHost& h = Host();
  ShowProgress(101, 100, stages, stages);
  PumpNow();
  h.Busy = false;
  h.ShowMessage(kNotEnoughMemoryMessage);
  h.SetResultVisible(true);
  return MethodEnd::SkipFinalize;
}

TBitmap MakePreviewCrop(const TBitmap& source, TPoint origin, int size) {
  TBitmap crop(size, size);
  int x0 = std::max(origin.X, 0), y0 = std::max(origin.Y, 0);
  int x1 = std::min(origin.X + size, source.Width()), y1 = std::min(origin.Y + size, source.Height());
  if (x0 < x1 && y0 < y1) {
    TCanvas canvas(crop);
    canvas.CopyRect(Rect(x0 - origin.X, y0 - origin.Y, x1 - origin.X, y1 - origin.Y), source,
                    Rect(x0, y0, x1, y1));
  }
  return crop;
}

void CutCentre(TBitmap& r, int width, int height) {
  const int ox = (r.Width() - width) / 2, oy = (r.Height() - height) / 2;
  if (r.Width() >= width && r.Height() >= height) {
    // Rows move up and left only, so each is read before anything is written over it.
    for (int y = 0; y < height; ++y) {
      PumpAtRow(y);
      std::memmove(r.ScanLine(y), r.ScanLine(y + oy) + std::size_t(ox) * 3, std::size_t(width) * 3);
    }
  } else {
    TCanvas(r).CopyRect(Rect(0, 0, width, height), r, Rect(ox, oy, ox + width, oy + height));
  }
  r.SetSize(width, height);
}

void RunPreviewCase() {
  EngineHost& h = Host();
  int size = h.PreviewCropSize();
  TBitmap crop = MakePreviewCrop(h.SourcePicture(), h.PreviewOrigin(), size);
  TBitmap& image = h.PreviewImage();
  image.SetSize(220, 220);
  TCanvas(image).StretchDraw(Rect(0, 0, 220, 220), crop);
  h.RefreshPreview();

  TBitmap& p = h.PreviewBitmap();
  p = TBitmap();
  PumpNow();
  p = TBitmap(size, size);
  PumpNow();

  // A merge needs pictures of one width; otherwise the preview shows no effect.
  if (h.EffectIndex() == 13 && h.ResultPicture().Width() != h.SourcePicture().Width())
    h.SetEffectIndex(kNoEffect);

  // The case draws into a picture of its own: the windows may replace the host's preview
  // bitmap (undo, paste) while the case pumps events, and must not pull it from under it.
  TBitmap out(size, size);
  const EffectRunner* runner = FindEffectRunner(h.EffectIndex());
  if (runner) {
    runner->preview(crop, out);
  } else {
    out.Fill(clWhite);
    h.Busy = false;
  }
  h.PreviewBitmap() = out;

  TBitmap& shown = h.PreviewImage();
  shown.SetSize(220, 220);
  if (size == 220) {
    TCanvas(shown).CopyRect(Rect(0, 0, 220, 220), out, Rect(0, 0, 220, 220));
  } else {
    // A larger crop (zoomed out) is brought down to the preview's size and sharpened once.
    ResizeBilinear15(out, shown);
    Sharpen3x3(shown);
  }
  h.RefreshPreview();
}
