#pragma once
#include "platform/graphics/bitmap.h"

// Drives the main window's progress display: a caller has done `current` of `maximum` steps of
// stage `stage` out of `stages`. (0, n, 1, k) starts the display, (101, 100, k, k) ends it.
// Does nothing while no main-window render runs, for 0 stages and while the frame step builds
// its brush-stroke frame. A maximum below 1 counts as 1 in the position formula.
void ShowProgress(int current, int maximum, int stage, int stages);

// Shows an engine's work picture in the parameters window's preview with the busy spinner and,
// for percent >= 0, the percentage. Does nothing while the parameters window is hidden.
void ShowPreviewProgress(const TBitmap& picture, int percent);
