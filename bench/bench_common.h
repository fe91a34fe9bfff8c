#pragma once
// Shared by the benches: the 4000 x 3000 photograph (made by bench/make-photo.sh) and a headless
// host installed as the engine's host.
#include "engine/headless_host.h"
#include "platform/graphics/bitmap.h"

const TBitmap& Photo();
HeadlessHost& BenchHost();
