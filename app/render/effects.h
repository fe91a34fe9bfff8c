#pragma once
// The main window's effect methods and the live preview's cases, one pair per effect. The
// render table (render.cpp) pairs them with their effect numbers.
#include "app/render/render.h"
#include "platform/graphics/bitmap.h"

// 14 "Frame, texture and text only": the source with the finishing options, nothing else.
MethodEnd ProcessNoFilter();
void PreviewNoFilter(TBitmap& crop, TBitmap& p);
