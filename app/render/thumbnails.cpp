/*
 * Lists the effects behind the strip's tiles, maps effect-list items to tiles, renders one
 * effect's sample and cuts a tile back out of the strip. A tile's place is the count of non-header
 * items before its item, so ThumbnailEffects and ThumbnailOfItem must agree on the effect-list
 * order. RenderThumbnail swaps in a headless host of its own for the render and puts the previous
 * one back on every way out.
 */
#include "app/render/thumbnails.h"

#include "app/render/render.h"
#include "engine/engine_state.h"
#include "engine/headless_host.h"
#include "engine/operations/colour.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/random.h"

std::vector<int> ThumbnailEffects() {
  std::vector<int> effects;
  for (int item = 0; item < kEffectListItems; ++item)
    if (!IsHeaderItem(item)) effects.push_back(ItemEffect(item));
  return effects;
}

// Counts the non-header items before `item`: with item 0 a header and items 1 and 2 effects, item
// 2 gives tile 1.
int ThumbnailOfItem(int item) {
  if (item < 0 || item >= kEffectListItems || IsHeaderItem(item)) return -1;
  int tile = 0;
  for (int i = 0; i < item; ++i) tile += IsHeaderItem(i) ? 0 : 1;
  return tile;
}

TBitmap RenderThumbnail(int effect, const TBitmap& start, const TBitmap& drawing) {
  EngineHost* previous = InstalledHost();
  HeadlessHost host;
  SetHost(&host);
  // The destructor puts the previous host back on every return path, an exception included.
  struct PutBack {
    EngineHost* host;
    ~PutBack() { SetHost(host); }
  } putBack{previous};

  InitEngineState();
  // The start picture just opened, the parameters window shown at its factory values.
  host.Source = start;
  host.Result = drawing;
  ComputeMeanColour(host.Source);
  host.Effect = effect;
  host.Params = Defaults[std::size_t(effect)];
  host.ParametersVisible = true;
  host.CropSize = kThumbnailSide;
  host.Origin = kThumbnailOrigin;
  // A fixed seed makes each render repeatable, so fresh renders can be held to the built-in strip.
  RandSeed = 1;

  TBitmap crop = MakePreviewCrop(host.Source, host.Origin, kThumbnailSide);
  TBitmap out(kThumbnailSide, kThumbnailSide);
  // Without a runner for `effect`, `out` is returned without a preview drawn on it.
  if (const EffectRunner* runner = FindEffectRunner(effect)) runner->preview(crop, out);
  out.SetPixelFormat(PixelFormat::pf24bit);
  return out;
}

TBitmap ThumbnailTile(const TBitmap& strip, int tile) {
  const int x = tile * kThumbnailSide;
  // Tile 3 starts at x = 585, so the strip must be at least 780 pixels wide and 195 high.
  if (tile < 0 || x + kThumbnailSide > strip.Width() || strip.Height() < kThumbnailSide) return {};
  TBitmap t(kThumbnailSide, kThumbnailSide);
  TCanvas(t).CopyRect(Rect(0, 0, kThumbnailSide, kThumbnailSide), strip,
                      Rect(x, 0, x + kThumbnailSide, kThumbnailSide));
  return t;
}
