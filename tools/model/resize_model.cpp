/*
 * Keeps the resize window's fields consistent as the user changes them. A pixel or percent edit
 * passes through PixelEdited or PercentEdited, which repair the edited field and its pair.
 * KeepRatioStep then derives the other side when KeepRatio is set, and resets both scroll
 * positions from the pixel texts. Scroll moves and the ratio box set fields directly before the
 * same step. Ticking the desktop size skips that step. ReadFieldNumber is the single number
 * reader.
 */
#include "tools/model/resize_model.h"

#include <algorithm>
#include <cstdint>

#include "engine/text.h"

namespace {
// Far above any size a picture can have, and small enough that the ratio products stay exact.
constexpr std::int64_t kFieldCeiling = 1000000000;

std::string Str(std::int64_t v) { return std::to_string(v); }

// Clamps into 1..max, with max itself at least 1.
int HoldScroll(std::int64_t v, int max) { return int(std::clamp<std::int64_t>(v, 1, std::max(1, max))); }

enum class Direction { Width, Height };

// With the ratio kept, the other side follows in two truncating steps through a factor of
// 1000; then both scroll bars take the pixel fields.
void KeepRatioStep(ResizeFields& f, Direction d) {
  if (f.KeepRatio) {
    if (d == Direction::Width) {
      const std::int64_t width = ReadFieldNumber(f.Width, 100);
      // W 800, H 600 and width 400 give 400 × 1000 / 800 = 500, then 500 × 600 / 1000 = 300.
      f.Height = Str(width * 1000 / f.W * f.H / 1000);
      // The percent is copied, not recomputed, so both read alike despite pixel truncation.
      f.HeightPercent = f.WidthPercent;
    } else {
      const std::int64_t height = ReadFieldNumber(f.Height, 100);
      f.Width = Str(height * 1000 / f.H * f.W / 1000);
      f.WidthPercent = f.HeightPercent;
    }
  }
  // Scroll bars follow the pixel texts; a non-number reads 0 and is lifted to 1.
  f.WidthScroll = HoldScroll(ReadFieldNumber(f.Width, 0), f.WidthScrollMax());
  f.HeightScroll = HoldScroll(ReadFieldNumber(f.Height, 0), f.HeightScrollMax());
}

// A pixel field after an edit: letters bring back the current size, nothing reads 0, and more
// than three times the current size is cut to that.
void PixelEdited(ResizeFields& f, std::string& field, std::string& percent, int& scroll, int current, int max,
                 Direction d) {
  if (!IsNumber(field)) {
    field = Str(current);
    scroll = HoldScroll(current, max);
    percent = "100";
  } else {
    // An empty field that passes IsNumber is written back as 0.
    if (field.empty()) field = "0";
    std::int64_t value = ReadFieldNumber(field, 0);
    // With W 800, typing 3000 gives 2400 and percent 300.
    if (value > 3 * std::int64_t(current)) {
      value = 3 * std::int64_t(current);
      field = Str(value);
    }
    scroll = HoldScroll(value, max);
    // 1200 of 800 gives 150.
    percent = Str(value * 100 / current);
  }
  // Any manual edit leaves desktop mode.
  f.DesktopSize = false;
  KeepRatioStep(f, d);
}

void PercentEdited(ResizeFields& f, std::string& field, std::string& percent, int& scroll, int current, int max,
                   Direction d) {
  if (!IsNumber(percent)) {
    field = Str(current);
    scroll = HoldScroll(current, max);
    percent = "100";
  } else {
    if (percent.empty()) percent = "0";
    std::int64_t value = ReadFieldNumber(percent, 0);
    if (value > 300) {
      value = 300;
      percent = "300";
    }
    // The pixel size comes through the scroll range, so 0 % shows 1 pixel; 50 % of 801 gives 400.
    scroll = HoldScroll(std::int64_t(current) * value / 100, max);
    field = Str(scroll);
  }
  f.DesktopSize = false;
  KeepRatioStep(f, d);
}
}  // namespace

// Stops at the ceiling before further digits could overflow: "99999999999" reads 1000000000.
int ReadFieldNumber(const std::string& text, int fallback) {
  if (text.empty() || !IsNumber(text)) return fallback;
  std::int64_t v = 0;
  for (char c : text) {
    v = v * 10 + (c - '0');
    if (v > kFieldCeiling) return int(kFieldCeiling);
  }
  return int(v);
}

ResizeFields ResizeStart(int W, int H) {
  ResizeFields f;
  // W and H at least 1 keep every division by them valid.
  f.W = std::max(W, 1);
  f.H = std::max(H, 1);
  f.Width = Str(f.W);
  f.Height = Str(f.H);
  f.WidthPercent = f.HeightPercent = "100";
  f.WidthScroll = HoldScroll(f.W, f.WidthScrollMax());
  f.HeightScroll = HoldScroll(f.H, f.HeightScrollMax());
  f.DesktopSize = false;
  f.KeepRatio = true;
  return f;
}

void ResizeWidthEdited(ResizeFields& f) {
  PixelEdited(f, f.Width, f.WidthPercent, f.WidthScroll, f.W, f.WidthScrollMax(), Direction::Width);
}
void ResizeHeightEdited(ResizeFields& f) {
  PixelEdited(f, f.Height, f.HeightPercent, f.HeightScroll, f.H, f.HeightScrollMax(), Direction::Height);
}
void ResizeWidthPercentEdited(ResizeFields& f) {
  PercentEdited(f, f.Width, f.WidthPercent, f.WidthScroll, f.W, f.WidthScrollMax(), Direction::Width);
}
void ResizeHeightPercentEdited(ResizeFields& f) {
  PercentEdited(f, f.Height, f.HeightPercent, f.HeightScroll, f.H, f.HeightScrollMax(), Direction::Height);
}

void ResizeWidthScrolled(ResizeFields& f, int position) {
  f.WidthScroll = HoldScroll(position, f.WidthScrollMax());
  f.Width = Str(f.WidthScroll);
  // The percent follows the clamped position, e.g. 1200 of W 800 gives 150.
  f.WidthPercent = Str(std::int64_t(f.WidthScroll) * 100 / f.W);
  f.DesktopSize = false;
  KeepRatioStep(f, Direction::Width);
}

void ResizeHeightScrolled(ResizeFields& f, int position) {
  f.HeightScroll = HoldScroll(position, f.HeightScrollMax());
  f.Height = Str(f.HeightScroll);
  f.HeightPercent = Str(std::int64_t(f.HeightScroll) * 100 / f.H);
  f.DesktopSize = false;
  KeepRatioStep(f, Direction::Height);
}

void ResizeKeepRatioTicked(ResizeFields& f) {
  // The width leads the ratio step here.
  f.KeepRatio = true;
  f.DesktopSize = false;
  KeepRatioStep(f, Direction::Width);
}

// Desktop sizes may exceed three times the source: the fields keep them while the scroll bars are
// clamped, and the ratio is left off.
void ResizeDesktopTicked(ResizeFields& f, int desktopWidth, int desktopHeight) {
  f.DesktopSize = true;
  f.KeepRatio = false;
  f.Width = Str(desktopWidth);
  f.Height = Str(desktopHeight);
  f.WidthScroll = HoldScroll(desktopWidth, f.WidthScrollMax());
  f.HeightScroll = HoldScroll(desktopHeight, f.HeightScrollMax());
  f.WidthPercent = Str(std::int64_t(desktopWidth) * 100 / f.W);
  f.HeightPercent = Str(std::int64_t(desktopHeight) * 100 / f.H);
}

std::pair<int, int> ResizeChosenSize(ResizeFields& f) {
  // Either field non-numeric resets both to the source size.
  if (!IsNumber(f.Width) || !IsNumber(f.Height)) {
    f.Width = Str(f.W);
    f.Height = Str(f.H);
  }
  return {ReadFieldNumber(f.Width, 100), ReadFieldNumber(f.Height, 100)};
}
