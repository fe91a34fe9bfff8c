#pragma once
// Flattening by 2 x 2 blocks, shared by painting 3 and cartoon 1: the pixels of a block that lie
// close in colour to its upper-left pixel all take their rounded mean, and pass after pass, on a
// grid of blocks shifted by one pixel every other pass, neighbouring patches of like colour
// become one.
#include "platform/graphics/bitmap.h"

// Merges the blocks whose upper-left pixels lie on row `row` at columns offset, offset + 2, ...,
// left to right, each block working on what the earlier ones left. The blocks stop two columns
// short of the width rounded down to even (W div 2 - 1 blocks). A pixel joins when its distance
// from the upper-left pixel, max(2 |dR|, |dG|, |dB|), lies below bias + (R + G + B) div 30 of
// that pixel; joined pixels and the upper-left one take the rounded mean (remainders above half
// the count round up, halves down). 24-bit pictures; rows row and row + 1 must exist.
void MergeBlockRow(TBitmap& picture, int row, int offset, int bias);

// One whole pass: the rows offset, offset + 2, ..., for H div 2 - 1 rows of blocks. Pictures of
// fewer than 4 rows or columns have no blocks.
void MergeBlockPass(TBitmap& picture, int offset, int bias);
