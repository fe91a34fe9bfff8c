#pragma once
// The sample pictures the effect list shows beside itself: one per effect, drawn by the
// effect's live-preview case at its factory values on a part of the start picture. They are
// made once by a developer command (bench/make_effect_thumbnails.cpp) and built into the
// program as one strip; a test holds the strip to fresh renders.
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster.h"

inline constexpr int kThumbnailSide = 195;
// The built-in strip: the thumbnails side by side in effect-list order (24-bit PNG).
inline constexpr const char* kThumbnailStripFile = "TForm16/ImageList1.png";
// What remakes the strip after an effect changes.
inline constexpr const char* kThumbnailCommand =
    "build/test/bench/make-effect-thumbnails resources/pictures/TForm16/ImageList1.png";

// The effects of the strip's tiles in order: the effect-list items without the headers.
std::vector<int> ThumbnailEffects();

// The tile of effect-list item `item`: its place among the items that are not headers (-1 for
// a header or an item out of range).
int ThumbnailOfItem(int item);

// Where the sample is cut from the start picture (the tree, the house, the lake and the meadow).
inline constexpr TPoint kThumbnailOrigin{180, 280};

// The sample of `effect`: its preview case at factory values on the 195 x 195 part of `start`
// at kThumbnailOrigin, with the random generator seeded first, drawn through a headless host
// of its own (the program's host is put back after). `drawing` is what the result pane holds,
// for the merge of source and result.
TBitmap RenderThumbnail(int effect, const TBitmap& start, const TBitmap& drawing);

// The tile of `effect` in `strip` (empty when the strip has none).
TBitmap ThumbnailTile(const TBitmap& strip, int tile);
