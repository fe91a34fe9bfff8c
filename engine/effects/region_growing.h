#pragma once
// Region growing: flat patches of colour grown from random seeds. Paintings 5 (watercolour) and
// 6 (oil) grain each patch with a paper texture; cartoon 1 paints them plain and goes on from
// there (cartoon_1.h).
//
// How one region grows: a random unpainted seed whose source colour is not near-white; square
// rings around it, each side of a ring walked for runs of unpainted pixels whose colour lies
// within a tolerance of the seed's; growth stops when a ring's longest runs add up to too
// little. The pixels the rings accepted form the region mask; the part of it connected to the
// seed is painted in the mean source colour of the region, and small gaps the region encloses
// are closed. The tolerance grows with the number of regions, so late regions are large.
//
// While it runs, a result pixel that is exactly white is unpainted; every channel the growing
// writes is capped at 254.
#include <cstdint>

#include "engine/store/paper_textures.h"
#include "platform/graphics/bitmap.h"

struct RegionGrowingOptions {
  // The paper grain of every painted pixel, with the grid's mean grey and the strength (twice
  // P4); no grid paints each region in its plain colour.
  const std::uint8_t (*grid)[kPaperGridRows] = nullptr;
  int gridMean = 0;
  int strength = 0;
  // One Random(24) per painted region shifts its colour by -8 .. +15.
  bool colourShift = false;
  // Progress reports go out as stage 1 of `stages`.
  int stages = 1;
  // Progress reports and the result pane only while the parameters window is hidden (otherwise
  // whenever a main-window render runs), and a second stop poll after each painted region.
  bool cartoon = false;
};

// Grows the regions of `src` (24-bit) into `dst`, which becomes a white 24-bit picture of src's size
// first: P0 (coverage), P1 (tolerance) are read through the host. Draws x then y per seed try
// and, with the colour shift, one number per painted region. Pumps once per region while the
// parameters window is hidden and returns false when a stop request ended it, with the regions
// painted so far on white.
bool GrowRegions(const TBitmap& src, TBitmap& dst, const RegionGrowingOptions& options);

// Effects 8 "Painting 5 (watercolor)" and 9 "Painting 6 (oil painting)": the style "Watercolor"
// (exactly) grains the regions with the watercolour paper and adds a brightness-dependent grain;
// any other style uses the impasto paper and no grain. Then unpainted pixels take the source
// with the paper, P3 shifts the brightness, the source's edges darken the painting and P2 sets
// the saturation. Uses the generator as it finds it: after the regions' draws, one per pixel for
// the grain (also without grain). Clears Busy at its normal end; a stop leaves the regions on
// white and Busy as it is.
void RenderRegionGrowing(const TBitmap& src, TBitmap& dst, const char* style);
