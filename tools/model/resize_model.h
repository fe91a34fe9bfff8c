#pragma once
// The resize window's arithmetic, apart from its controls: the four text fields (width and
// height in pixels and in percent), the two scroll bars and the two check boxes, and what each
// user change does to them. Sizes are whole pixels and divisions truncate; a size is limited to
// three times the current one (300 %) except when the desktop size is asked for.
#include <string>
#include <utility>

struct ResizeFields {
  int W = 1, H = 1;  // the current source size
  std::string Width, Height, WidthPercent, HeightPercent;
  int WidthScroll = 1, HeightScroll = 1;  // positions, held within 1 to 3 × W (3 × H)
  bool KeepRatio = true;
  bool DesktopSize = false;
  int WidthScrollMax() const { return 3 * W; }
  int HeightScrollMax() const { return 3 * H; }
};

// The fields when the window is activated for a W × H source.
ResizeFields ResizeStart(int W, int H);

// A key released (or any user edit) in one of the four fields.
void ResizeWidthEdited(ResizeFields& f);
void ResizeHeightEdited(ResizeFields& f);
void ResizeWidthPercentEdited(ResizeFields& f);
void ResizeHeightPercentEdited(ResizeFields& f);
// A scroll bar moved by the user (it has the focus).
void ResizeWidthScrolled(ResizeFields& f, int position);
void ResizeHeightScrolled(ResizeFields& f, int position);
// "Keep image ratio" ticked; "Desktop size" ticked with the desktop's size.
void ResizeKeepRatioTicked(ResizeFields& f);
void ResizeDesktopTicked(ResizeFields& f, int desktopWidth, int desktopHeight);

// The size OK asks for: fields that are not numeric are first reset to the current size (and
// shown so); a field that reads as no number counts as 100.
std::pair<int, int> ResizeChosenSize(ResizeFields& f);

// A field's number: its digits read without ever overflowing (a very long number reads as a
// very large one), or `fallback` when the text holds anything but digits or nothing at all.
int ReadFieldNumber(const std::string& text, int fallback);
