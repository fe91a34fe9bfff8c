#pragma once
// Neighbourhood filters on working pictures and the finishing step that every effect ends with.
// All of them change the picture in place and compute each pixel from the picture as it was
// before the call. 24-bit pictures are the rule; a 32-bit picture is filtered on its colour
// channels and keeps its alpha.
#include "platform/graphics/bitmap.h"

// Texture strength of the parameters window's texture list: item 0, 1, 2 give 64, 128, 256;
// no item gives 0 (no texture).
int TextureStrength(int item);

// Blends the paper tile into the picture with strength c (64, 128 or 256): every channel v of
// every pixel but those of row 0 and column 0 becomes clamp(v + c - e * t div 10), e = c * 10 div
// 128, t the same channel of the tile pixel at (x mod (tile width - 1), y mod (tile height - 1)).
// The tile's last row and column are never used; mid-grey (128) leaves a pixel as it is.
void ApplyPaperTexture(TBitmap& picture, const TBitmap& tile, int strength);

// result := an exact copy of work (they may be the same picture), then "Soften edges" and the
// paper texture as the parameters window's options say.
void FinishEffect(const TBitmap& work, TBitmap& result);

// "Soften edges": interior pixels become (3 x 3 mean + v) div 2; the inner pixels of the top and
// bottom rows the mean of themselves and their left and right neighbours, the inner pixels of
// the left and right columns the mean of themselves and the pixels above and below; the four
// corners keep their values.
void SoftenBlur(TBitmap& picture);

// Interior pixels become the 3 x 3 mean; the border keeps its values.
void BoxBlur3x3(TBitmap& picture);

// Interior pixels: x := 5v - (sum of the 8 neighbours) shr 3; below 0 gives 0, otherwise
// min(x shr 2, 255). The border keeps its values.
void Sharpen3x3(TBitmap& picture);

// The same two, pumping events between blocks of rows (the stop flag is not read), for renders
// that run them on whole photos.
void BoxBlur3x3Pumping(TBitmap& picture);
void Sharpen3x3Pumping(TBitmap& picture);

// The last row becomes a copy of the row above it, then the last column a copy of the column
// to its left: for paintings whose steps never finish their last row and column. Pictures of
// one row or column are left alone in that direction.
void RepeatInnerEdge(TBitmap& picture);

// Contrast against a blend of the source's mean colour and the 9 x 9 local mean, by `percent`.
// The last row and the last column are left as they are. Shows the hourglass while it runs and
// pumps events during a main-window render; it never stops early.
void LocalContrast(TBitmap& picture, int percent);

// The same contrast, with the right and bottom margins of the local mean repeating the
// picture's edge region as the top and left ones do (instead of black, which lightened the
// lines along the right and bottom), and the last row and column changed as well. The pixels
// four or more lines in from the right and bottom sides are exactly those of LocalContrast.
void LocalContrastToTheSides(TBitmap& picture, int percent);

// Contrast stretch by amount div 2 percent around a running mean of 10 x 10 blocks, over two
// staggered grids of blocks. Reports progress (amount 20 only) and stops on the stop request
// outside preview mode; a stopped run leaves the blocks done so far changed.
void AdaptiveBlockContrast(TBitmap& picture, int amount);
